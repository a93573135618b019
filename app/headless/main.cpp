// stackstead-headless: the game without a window, for playthroughs, bug reports,
// balance checks and scripted playtests. `--help` lists the options and the
// console's commands.

#include <iostream>
#include <string>
#include <vector>

#include "app/common/HeadlessRun.h"
#include "app/common/QuitSignals.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    stackstead::QuitSignals::Install();
    const int status = stackstead::RunHeadless(args, std::cin, std::cout);
    const int signal = stackstead::QuitSignals::Received();
    return signal ? stackstead::QuitSignals::ExitStatus(signal) : status;
}
