// stackstead-headless: the game without a window, for playthroughs, bug reports,
// balance checks and scripted playtests. `--help` lists the options and the
// console's commands.

#include <iostream>
#include <string>
#include <vector>

#include "app/common/HeadlessRun.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    return stackstead::RunHeadless(args, std::cin, std::cout);
}
