#pragma once
// The display the window tests draw on: the virtual one the test run starts (the
// virtual_display fixture of Tests.cmake names its file in
// STACKSTEAD_TEST_DISPLAY_FILE), else the DISPLAY the test was given. Use() puts
// it in DISPLAY, for this process and every program it starts.

#include <cstdlib>
#include <fstream>
#include <string>

namespace test_display {

// False when there is no display to use.
inline bool Use() {
    static const bool usable = [] {
        if (const char* file = std::getenv("STACKSTEAD_TEST_DISPLAY_FILE"); file && *file) {
            std::ifstream in(file);
            std::string name;
            if (!(in >> name) || name.empty() || name[0] != ':') return false;
            setenv("DISPLAY", name.c_str(), 1);
            return true;
        }
        const char* given = std::getenv("DISPLAY");
        return given && *given;
    }();
    return usable;
}

inline const char* kSkip = "no display: ctest starts a virtual one for these tests (or set DISPLAY)";

}  // namespace test_display
