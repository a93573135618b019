#pragma once
// What every fuzz target shares: a private scratch folder (never the checkout,
// never the player's data folder) and a log that goes nowhere, so that the
// fuzzer's own output stays readable and a long run does not grow a log.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace fuzz_support {

class DiscardLogSink : public eng::LogSink {
public:
    void Write(eng::LogLevel, std::string_view) override {}
};

// A folder made once per process under $TMPDIR and removed at exit. A crash
// leaves it behind, which is what one wants when reading the crash.
inline const std::filesystem::path& ScratchRoot() {
    // Never destroyed: the exit handler below runs after static destructors.
    static const std::filesystem::path* root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "stackstead-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*root, ec);
        });
        return made;
    }();
    return *root;
}

// `name` under the scratch root, emptied, so that no input sees what an earlier
// one left (a crash must reproduce from its input alone).
inline std::filesystem::path FreshFolder(const std::string& name) {
    const auto dir = ScratchRoot() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Once per process, first: the log goes nowhere unless STACKSTEAD_FUZZ_LOG is set
// (when reading what one input does, the log is the first thing to see), and the
// player's data folder, should anything fall back to it, is a scratch one.
inline void Setup() {
    ::setenv("XDG_DATA_HOME", (ScratchRoot() / "xdg-data").c_str(), 1);
    if (std::getenv("STACKSTEAD_FUZZ_LOG")) return;
    static DiscardLogSink sink;
    eng::Log::SetSink(&sink);
}

// A broken promise of the code under test: reported like a crash, with the
// input kept as the artifact.
[[noreturn]] inline void Violated(const char* what) {
    std::fprintf(stderr, "fuzz: invariant broken: %s\n", what);
    std::abort();
}

}  // namespace fuzz_support
