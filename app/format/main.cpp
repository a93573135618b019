// Rewrites scene and template files in their canonical form (eng::WriteJsonText),
// or with --check only lists the files that are not in it.
//
//   stackstead-format [--check] FILE...
//
// Exit status: 0 when every file is (or now is) canonical, 1 when --check found
// files to rewrite, 2 when a file cannot be read, parsed or written; such a file
// is left as it was and the error names it and the line.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/JsonText.h"
#include "engine/scene/SceneLoader.h"

namespace {

bool ReadAll(const std::string& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// Written beside the file and renamed over it, so that a failed write never
// leaves half a scene behind.
bool WriteAll(const std::string& file, const std::string& text) {
    const std::string temporary = file + ".format-tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check")
            check = true;
        else if (arg == "--help" || arg == "-h" || (arg.size() > 1 && arg[0] == '-')) {
            std::fprintf(arg[0] == '-' && arg != "--help" && arg != "-h" ? stderr : stdout,
                         "usage: stackstead-format [--check] FILE...\n");
            return arg == "--help" || arg == "-h" ? 0 : 2;
        } else
            files.push_back(arg);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: stackstead-format [--check] FILE...\n");
        return 2;
    }
    int status = 0;
    for (const std::string& file : files) {
        std::string text, error;
        eng::Json doc;
        if (!ReadAll(file, text)) {
            std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
            status = 2;
            continue;
        }
        if (!eng::SceneLoader::ParseJson(text, file, doc, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 2;
            continue;
        }
        const std::string canonical = eng::WriteJsonText(doc);
        if (canonical == text) continue;
        if (check) {
            std::printf("%s\n", file.c_str());
            if (status == 0) status = 1;
        } else if (!WriteAll(file, canonical)) {
            std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
            status = 2;
        }
    }
    return status;
}
