#pragma once
// Ctrl+C in a terminal, and SIGTERM at a logout or a shutdown, as a request to
// quit: the program leaves through its one quit path, which saves, instead of
// dying where it stands. A second signal ends it at once, for a quit that hangs.

namespace stackstead {

class QuitSignals {
public:
    // Catches SIGINT and SIGTERM from here on, except where one is ignored (a job
    // started in the background ignores Ctrl+C, and keeps doing so).
    static void Install();
    // The signal that asked the program to quit, or 0.
    static int Received();
    // The conventional exit status after `signal`: 128 + its number.
    static int ExitStatus(int signal) { return 128 + signal; }
};

}  // namespace stackstead
