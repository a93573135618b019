// The window program as a player runs it (no script, a data folder of its own),
// its window handled from outside as a window manager would: the focus taken
// away saves, and a window destroyed from outside ends the program as a normal
// quit, saved, with status 0. Without a sound card it says so in one line of its
// own, none from the sound libraries.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VirtualDisplay.h"
#include "game/core/TestSupport.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Other tests' windows come and go on the same display: a request about one
// that just went is no fault of this test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The program, started with its output in one file.
struct Program {
    pid_t pid = -1;
    int status = -1;
    Program(const std::vector<std::string>& args, const fs::path& log) {
        pid = fork();
        if (pid == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Program() {
        if (running()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    bool running() {
        if (pid <= 0 || status != -1) return false;
        int s = 0;
        if (waitpid(pid, &s, WNOHANG) != pid) return true;
        status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
        return false;
    }
};

// Waits while the program runs until `done`; the limit only ends a program that hangs.
bool WaitUntil(Program& program, const std::function<bool()>& done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) return true;
        if (!program.running()) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The top-level window of process `pid`, once it is on the screen.
Window WindowOf(Display* d, pid_t pid) {
    Atom netPid = XInternAtom(d, "_NET_WM_PID", False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], netPid, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data && items == 1 && format == 32 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) found = children[i];
        }
        if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
}

TEST(WindowFromOutside, FocusTakenAwaySavesAndADestroyedWindowEndsAsAQuit) {
    if (!test_display::Use()) GTEST_SKIP() << test_display::kSkip;
    testing_support::TempDir dir;
    const fs::path log = dir.path() / "run.log";
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "cannot open the display " << std::getenv("DISPLAY");
    XErrorHandler before = XSetErrorHandler(IgnoreXError);

    Program program({STACKSTEAD_DESKTOP_PROGRAM, "--size", "270x480", "--data-dir", (dir.path() / "data").string(),
                     "--assets", STACKSTEAD_SOURCE_DIR "/assets"},
                    log);
    Window window = 0;
    ASSERT_TRUE(WaitUntil(program, [&] { return (window = WindowOf(d, program.pid)) != 0; })) << Read(log);

    XSetInputFocus(d, window, RevertToNone, CurrentTime);
    XSync(d, False);
    XSetInputFocus(d, 0 /* None */, RevertToNone, CurrentTime);
    XSync(d, False);
    EXPECT_TRUE(WaitUntil(program, [&] { return Read(log).find("Data saved") != std::string::npos; })) << Read(log);

    XDestroyWindow(d, window);
    XSync(d, False);
    ASSERT_TRUE(WaitUntil(program, [&] { return !program.running(); })) << "still running\n" << Read(log);
    XSetErrorHandler(before);
    XCloseDisplay(d);

    const std::string out = Read(log);
    EXPECT_EQ(program.status, 0) << out;
    EXPECT_EQ(CountOf(out, "X Error"), 0) << out;
    EXPECT_EQ(CountOf(out, "The window was destroyed from outside: quitting"), 1) << out;
    // Saved at the quit too: the record of the focus loss is not the last word.
    EXPECT_GE(CountOf(out, "Data saved"), 2) << out;

    // Every line is the game's own, at its levels; the sound libraries say nothing.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("[info] ", 0) == 0 || line.rfind("[warning] ", 0) == 0) << line;
    if (!fs::exists("/dev/snd")) {
        EXPECT_EQ(CountOf(out, "No sound device"), 1) << out;
    }
}

}  // namespace
