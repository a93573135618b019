#include "app/common/QuitSignals.h"

#include <signal.h>

#include <initializer_list>

namespace stackstead {

namespace {

volatile sig_atomic_t received = 0;

void OnQuitSignal(int signal) { received = signal; }

}  // namespace

void QuitSignals::Install() {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a read waiting on a terminal returns, so that the quit is seen.
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

int QuitSignals::Received() { return received; }

}  // namespace stackstead
