#pragma once
// The whole headless program, callable without a process: `args` as the command
// line (args[0] the program), console commands from `in` unless --console names a
// file, answers and the help on `out`, errors about the options and files on `err`
// (standard error without it), the log on stderr. Returns the exit status: 0, 1
// when the scene cannot start, 2 for bad options, 3 when a console command failed.

#include <iosfwd>
#include <string>
#include <vector>

namespace stackstead {

int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out);
int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace stackstead
