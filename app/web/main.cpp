// stackstead in a browser: the page (index.html, pre.js) mounts the data folder
// from IndexedDB and passes its query as options (?report-frames=600 is
// --report-frames 600); this starts the game and hands the frame to the
// browser's main loop. The functions below are what the page calls.

#include <emscripten/emscripten.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/common/ScratchFolder.h"
#include "app/desktop/DesktopOptions.h"
#include "app/web/WebApp.h"
#include "app/web/WebLogSink.h"
#include "engine/core/Log.h"

namespace {
// The program's whole state: it lives as long as the page and is never destroyed.
stackstead::WebApp* gApp = nullptr;
std::string gAnswer;  // the last console answer, read by the page before the next call

void RunFrame() {
    if (!gApp->Frame()) emscripten_cancel_main_loop();
}

void ShowError(const std::string& text) {
    EM_ASM({ Module.showError(UTF8ToString($0)); }, text.c_str());
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* stackstead_console(const char* line) {
    gAnswer = gApp ? gApp->RunCommand(line) : R"({"ok":false,"error":"the game has not started"})";
    return gAnswer.c_str();
}
// `reason` is one of WebApp::Unseen.
EMSCRIPTEN_KEEPALIVE void stackstead_unseen(int reason, int on) {
    if (gApp) gApp->SetUnseen(static_cast<stackstead::WebApp::Unseen>(reason), on != 0);
}
EMSCRIPTEN_KEEPALIVE int stackstead_graphics_restored() { return gApp && gApp->GraphicsRestored() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void stackstead_start_sound() {
    if (gApp) gApp->StartSound();
}
EMSCRIPTEN_KEEPALIVE void stackstead_page_hide() {
    if (gApp) gApp->PageHide();
}
}

int main(int argc, char** argv) {
    stackstead::DesktopOptions options;
    if (std::optional<int> status = stackstead::ReadDesktopOptions(std::vector<std::string>(argv + 1, argv + argc),
                                                                   options, std::cout, std::cerr)) {
        if (*status != 0) ShowError("bad page options: see the console");
        return *status;
    }
    // Scripted runs (a report, a touch script) start from no save, in memory; the
    // player's runs keep their data in the IndexedDB mount.
    static stackstead::ScratchFolder scratch;
    std::string error;
    if (options.game.dataDir.empty()) {
        if (options.scripted()) {
            if (!scratch.Create("stackstead-run", error)) {
                ShowError(error);
                return 2;
            }
            options.game.dataDir = scratch.path();
        } else {
            options.game.dataDir = stackstead::WebApp::kDataDir;
            options.game.settingsOutOfReach = true;
        }
    }
    static stackstead::WebLogSink sink(options.logLevel);
    eng::Log::SetSink(&sink);
    gApp = new stackstead::WebApp;
    if (!gApp->Start(options, argv[0], error)) {
        eng::Log::Error("stackstead: " + error);
        ShowError(error);
        return 1;
    }
    emscripten_set_main_loop(RunFrame, 0, true);
    return 0;
}
