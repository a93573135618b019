// Bytes as console lines against the village scene, started afresh for every
// input (a crash must reproduce from its input alone), with the run recorded.
// Every line with a command gets exactly one line of JSON with "ok" in it.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr float kFrameDelta = 1.0f / 60;
// Frames one input may step in all: enough for the menus, a tap and a walk,
// few enough that an input stays well under a second.
constexpr double kFrameBudget = 240;

// The frames a `step` line asks for, as far as this harness can tell cheaply;
// a huge count is a slow input, not a fault, so such lines are left out.
double FramesAsked(const std::string& line) {
    std::istringstream words(line);
    std::string command, amount;
    words >> command;
    if (command != "step") return command == "tap" ? 2 : 0;
    if (!(words >> amount) || amount[0] == '#') return 1;
    if (amount.find('\\') != std::string::npos) return kFrameBudget + 1;
    if (amount.size() >= 2 && amount.front() == '"' && amount.back() == '"')
        amount = amount.substr(1, amount.size() - 2);
    const bool seconds = !amount.empty() && amount.back() == 's';
    if (seconds) amount.pop_back();
    char* end = nullptr;
    double n = std::strtod(amount.c_str(), &end);
    if (end == amount.c_str() || !std::isfinite(n)) return 0;  // the console refuses it
    return std::fabs(seconds ? n / kFrameDelta : n);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stackstead::GameOptions options;
    options.assets = STACKSTEAD_SOURCE_DIR "/assets";
    options.dataDir = fuzz_support::FreshFolder("data");
    stackstead::GameApp app;
    std::string error;
    if (!app.Start(options, error)) {
        std::fprintf(stderr, "fuzz: the village does not start: %s\n", error.c_str());
        std::abort();
    }
    std::ostringstream recording;
    {
        stackstead::Console console(app, kFrameDelta);
        console.RecordTo(&recording);
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        double frames = 0;
        for (std::string line; !console.finished() && std::getline(in, line);) {
            const double asked = FramesAsked(line);
            if (frames + asked > kFrameBudget) continue;
            frames += asked;
            const std::string answer = console.Execute(line);
            if (answer.empty()) continue;
            if (answer.find('\n') != std::string::npos) fuzz_support::Violated("an answer spans lines");
            eng::Json j = eng::Json::parse(answer, nullptr, false);
            if (!j.is_object() || !j.contains("ok")) fuzz_support::Violated("an answer is not JSON with \"ok\"");
        }
        console.FlushRecording();
    }
    app.Quit();
    return 0;
}
