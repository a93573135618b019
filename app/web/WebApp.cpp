#include "app/web/WebApp.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/GameManager.h"

namespace stackstead {

namespace {
constexpr const char* kCanvas = "#canvas";

// The listeners are registered with the WebApp's own address, so the object must stay in place for
// as long as they can fire.
WebApp& Of(void* user) { return *static_cast<WebApp*>(user); }
}  // namespace

// Framebuffer pixels are CSS pixels times the device ratio, rounded: 333 CSS pixels at 1.5 give
// 499.5, so 500. A collapsed canvas still yields 1 by 1, and a ratio of zero or less counts as 1.
void WebApp::CanvasPixels(int& width, int& height, double& pixelsPerCss) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    pixelsPerCss = emscripten_get_device_pixel_ratio();
    if (pixelsPerCss <= 0) pixelsPerCss = 1;
    width = std::max(1, static_cast<int>(std::lround(cssWidth * pixelsPerCss)));
    height = std::max(1, static_cast<int>(std::lround(cssHeight * pixelsPerCss)));
}

bool WebApp::Start(DesktopOptions options, const char* argv0, std::string& error) {
    double scale = 1;
    CanvasPixels(options.width, options.height, scale);
    width_ = options.width;
    height_ = options.height;
    dataDir_ = options.game.dataDir.string();
    safeAreaGiven_ = options.safeAreaGiven;
    if (!app_.Start(options, argv0, error)) return false;
    fingers_.SetScale(static_cast<float>(scale), static_cast<float>(height_));
    ReadSafeArea(scale);
    ListenToInput();
    console_ = std::make_unique<Console>(app_.game(), 1.0f / 60.0f);
    if (WebHaptics::Available()) {
        app_.game().services().haptics.SetSink(&haptics_);
    } else {
        // A switch that could switch nothing on is not offered.
        eng::GameObject* screens = app_.game().world().Find("Screens");
        for (const char* name : {"MainMenu/HapticButton", "PauseMenu/HapticButton"}) {
            if (eng::Transform* button = screens ? screens->transform.Find(name) : nullptr)
                button->gameObject().SetActive(false);
            else
                eng::Log::Warning(std::string("stackstead: no Screens/") + name +
                                  " to hide in a browser that cannot vibrate");
        }
    }
    dataSignature_ = DataSignature();
    return true;
}

void WebApp::ListenToInput() {
    // GLFW in the browser turns touches into presses of the left button at a
    // stale point; the fingers come from the html5 events below instead.
    glfwSetMouseButtonCallback(app_.window(), nullptr);
    glfwSetCursorPosCallback(app_.window(), nullptr);

    auto touches = [](int type, const EmscriptenTouchEvent* e, void* user) -> EM_BOOL {
        WebFingers& f = Of(user).fingers_;
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            // The event lists every finger still down, not just those that caused it; without this
            // test a second finger landing would press the first one again.
            if (!t.isChanged) continue;
            float x = static_cast<float>(t.targetX), y = static_cast<float>(t.targetY);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
                f.Down(t.identifier, x, y);
            else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
                f.Move(t.identifier, x, y);
            else if (type == EMSCRIPTEN_EVENT_TOUCHEND)
                f.Up(t.identifier);
            else
                f.Cancel(t.identifier);
        }
        // Taken: no scrolling, zooming or mouse events made up from the touch.
        return EM_TRUE;
    };
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, touches);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, touches);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, touches);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, touches);

    // The mouse presses on the canvas and drags anywhere in the window.
    auto mouse = [](int type, const EmscriptenMouseEvent* e, void* user) -> EM_BOOL {
        // Only the left button counts. Moves pass too, as browsers report button 0 for them.
        if (e->button != 0) return EM_FALSE;
        WebFingers& f = Of(user).fingers_;
        float x = static_cast<float>(e->targetX), y = static_cast<float>(e->targetY);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
            f.Down(WebFingers::kMouse, x, y);
        else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
            f.Move(WebFingers::kMouse, x, y);
        else
            f.Up(WebFingers::kMouse);
        return EM_TRUE;
    };
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, mouse);
}

void WebApp::FitCanvas() {
    int w = 0, h = 0;
    double scale = 1;
    CanvasPixels(w, h, scale);
    fingers_.SetScale(static_cast<float>(scale), static_cast<float>(h));
    app_.SetPixelsPerPoint(static_cast<float>(scale));
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    ReadSafeArea(scale);
    // Through the browser library's own resize, so that GLFW's window (and with it
    // the framebuffer size the frame reads) follows the canvas.
    EM_ASM({ Browser.setCanvasSize($0, $1); }, w, h);
}

// Insets come from the page in CSS pixels and are scaled to framebuffer pixels, so 20 at a ratio
// of 3 becomes 60. A safe area given in the options wins over the page's.
void WebApp::ReadSafeArea(double pixelsPerCss) {
    if (safeAreaGiven_) return;
    auto side = [pixelsPerCss](int i) {
        return static_cast<float>(EM_ASM_DOUBLE({ return Module.safeAreaInset($0); }, i) * pixelsPerCss);
    };
    app_.SetSafeArea({side(0), side(1), side(2), side(3)});
}

// Once the app asks to stop, ended_ makes each later call return false without touching it. That
// last frame checks the data at once, as no periodic check will follow.
bool WebApp::Frame() {
    if (ended_) return false;
    FitCanvas();
    bool goOn = app_.Frame();
    fingers_.FrameDone();
    if (++frames_ == 1) EM_ASM({ Module.onFirstFrame(); });
    if (!goOn) {
        ended_ = true;
        WriteThroughIfChanged();
        return false;
    }
    if (frames_ % kDataCheckFrames == 0) WriteThroughIfChanged();
    return true;
}

std::string WebApp::RunCommand(const std::string& line) {
    if (!console_) return R"({"ok":false,"error":"the game has not started"})";
    std::string answer = console_->Execute(line);
    // A command may have saved, paused or quit.
    WriteThroughIfChanged();
    return answer;
}

WebApp::~WebApp() { app_.game().services().haptics.SetSink(nullptr); }

void WebApp::SetUnseen(Unseen reason, bool on) {
    if (!console_) return;
    unsigned now = on ? unseen_ | reason : unseen_ & ~static_cast<unsigned>(reason);
    if (now == unseen_) return;
    bool wasSeen = unseen_ == 0;
    unseen_ = now;
    eng::World& world = app_.game().world();
    if (wasSeen) {
        // Fingers under a cover or on a hidden page never see their release.
        fingers_.CancelAll();
        PauseThePlay();
        world.SendApplicationFocus(false);
        world.SendApplicationPause(true);
    } else if (unseen_ == 0) {
        // Back with the pause menu up: the player resumes when ready.
        world.SendApplicationPause(false);
        world.SendApplicationFocus(true);
    }
    WriteThroughIfChanged();
}

bool WebApp::GraphicsRestored() {
    std::string error;
    if (!app_.RebuildGraphics(error)) {
        eng::Log::Error("stackstead: the graphics cannot be made again: " + error);
        return false;
    }
    SetUnseen(kGraphicsLost, false);
    return true;
}

void WebApp::PauseThePlay() {
    game::GameManager* gm = game::GameManager::GetInstance();
    if (!gm || gm->isGamePaused) return;
    // Only from the game's own screen: the main menu, the results and the lose
    // screen hold no play to pause.
    const game::CanvasManager* cm = gm->canvasManager.get();
    const game::CanvasController* shown = cm ? cm->Visible() : nullptr;
    if (shown && shown->canvasType == game::CanvasType::GameUI) gm->Pause();
}

std::string WebApp::DataSignature() const {
    namespace fs = std::filesystem;
    std::string signature;
    std::error_code ec;
    for (fs::directory_iterator it(dataDir_, ec), end; !ec && it != end; it.increment(ec)) {
        // The page's own files (its journal's sequence number) are not the game's changes.
        if (it->path().filename().string().starts_with('.')) continue;
        std::error_code fileEc;
        auto size = it->file_size(fileEc);
        auto time = it->last_write_time(fileEc);
        signature += it->path().filename().string() + ':' + std::to_string(size) + ':' +
                     std::to_string(static_cast<long long>(time.time_since_epoch().count())) + '\n';
    }
    return signature;
}

void WebApp::WriteThroughIfChanged() {
    // Only the IndexedDB mount is written through; a scratch folder stays in memory.
    if (dataDir_ != kDataDir) return;
    std::string now = DataSignature();
    if (now == dataSignature_) return;
    dataSignature_ = std::move(now);
    EM_ASM({ Module.writeData(); });
}

}  // namespace stackstead
