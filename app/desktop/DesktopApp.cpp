#include "app/desktop/DesktopApp.h"

#include <GLES3/gl3.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "app/common/OutputFile.h"
#include "app/common/QuitSignals.h"
#include "app/desktop/OpenAlBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiRoster.h"
#include "game/flow/GameManager.h"
#include "game/player/Joystick.h"

namespace stackstead {

namespace {
// A steady clock does not jump when the system time is changed. Its zero point is arbitrary, so
// the value is good for differences alone.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void OnGlfwError(int code, const char* text) {
    eng::Log::Warning("window system error " + std::to_string(code) + ": " + text);
}

// Returns null when this combination is not available, so that Start can try the next. Hints
// persist between glfwCreateWindow calls, which is why they are put back to their defaults first.
GLFWwindow* OpenWindow(const DesktopOptions& o, bool egl, int samples) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, egl ? GLFW_EGL_CONTEXT_API : GLFW_NATIVE_CONTEXT_API);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    // A screenshot is taken at exactly the size asked for, whatever the monitor's scale.
    bool exact = !o.screenshot.empty() || o.reportFrames > 0;
#ifdef GLFW_SCALE_TO_MONITOR  // GLFW 3.3 hints; the browser's GLFW sizes by its canvas
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, exact ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_COCOA_RETINA_FRAMEBUFFER, GLFW_TRUE);
#else
    (void)exact;
#endif
    return glfwCreateWindow(o.width, o.height, "Stackstead", nullptr, nullptr);
}
}  // namespace

// The first frame has no previous reading and counts as 1/60 s. Later ones take the time since the
// last reading, held between 0 and maxDelta: a 2 s stall gives 0.1 s. scriptTime adds up these
// same steps and stays 0 on the first frame, so a script keeps pace with the game and not with the
// wall clock; at a fixed step the third frame is at 2/60 s.
float FrameClock::Advance(double now) {
    float dt = 1.0f / 60.0f;
    if (!fixedStep && last >= 0) dt = static_cast<float>(std::clamp(now - last, 0.0, static_cast<double>(maxDelta)));
    if (start < 0) start = now;
    last = now;
    if (frame > 0) scriptTime += dt;
    ++frame;
    return dt;
}

void FrameClock::Tally::Add(double seconds) {
    total += seconds;
    worst = std::max(worst, seconds);
}

void FrameClock::Count(double start, double updating, double updated, double drawn, double swapped) {
    ++counted;
    frameTime.Add(swapped - start);
    update.Add(updated - updating);
    render.Add(drawn - updated);
    swap.Add(swapped - drawn);
}

std::string FrameClock::Report() const {
    const double n = std::max(counted, 1);
    std::string out;
    auto part = [&](const char* name, const Tally& t) {
        char text[96];
        std::snprintf(text, sizeof text, "%s%s mean %.3f ms, worst %.3f ms", out.empty() ? "" : "; ", name,
                      t.total / n * 1e3, t.worst * 1e3);
        out += text;
    };
    part("frame", frameTime);
    part("update", update);
    part("render", render);
    part("swap", swap);
    return out;
}

DesktopApp::~DesktopApp() {
    Finish();
    console_.reset();
    scene_.reset();
    ui_.reset();
    target_.reset();
    if (window_) glfwDestroyWindow(window_);
    if (glfwUp_) glfwTerminate();
    goneWatch_.reset();
}

bool DesktopApp::MakeGraphics(std::string& error) {
    scene_ = std::make_unique<SceneRenderer>();
    ui_ = std::make_unique<UiRenderer>();
    target_ = std::make_unique<FrameTarget>();
    return scene_->Init(error) && ui_->Init(options_.font, error);
}

bool DesktopApp::RebuildGraphics(std::string& error) {
    scene_.reset();
    ui_.reset();
    target_.reset();
    return MakeGraphics(error);
}

void DesktopApp::StartSound() {
    if (!soundWanted_ || audio_) return;
    audio_ = std::make_shared<OpenAlBackend>();
    eng::AudioSystem::Of(game_.world()).SetBackend(audio_);
}

// Valid once Start has stored the user pointer, which it does before it installs the callbacks
// that use this.
DesktopApp& DesktopApp::Of(GLFWwindow* window) { return *static_cast<DesktopApp*>(glfwGetWindowUserPointer(window)); }

bool DesktopApp::Start(const DesktopOptions& options, const char* argv0, std::string& error) {
    options_ = options;
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        error = "cannot open a window: no display (set DISPLAY, or run under xvfb-run)";
        return false;
    }
    glfwUp_ = true;
    // Smoothed edges where the display offers them; else the frame target smooths them.
    for (int samples : {4, 0})
        for (bool egl : {true, false})
            if (!window_) window_ = OpenWindow(options, egl, samples);
    if (!window_) {
        error = "cannot make an OpenGL ES 3.0 window on this display";
        return false;
    }
    goneWatch_ = std::make_unique<WindowGoneWatch>(window_);
    glfwMakeContextCurrent(window_);
    bool measured = !options.screenshot.empty() || options.reportFrames > 0 || !options.console.empty();
#ifndef __EMSCRIPTEN__
    // The browser's main loop keeps its own pace (the display's frames) and has
    // none to set before it starts.
    glfwSwapInterval(measured ? 0 : 1);
#endif
    glfwSetWindowUserPointer(window_, this);
    if (!MakeGraphics(error)) return false;

    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    GameOptions game = options.game;
    game.assets = FindAssets(options.assets, argv0);
    game.screenWidth = std::max(1, fbWidth_);
    game.screenHeight = std::max(1, fbHeight_);
    // Script points are checked against the screen the window really got.
    if (!options.input.empty() &&
        !script_.Load(options.input, {float(game.screenWidth), float(game.screenHeight)}, error))
        return false;
    if (!options.console.empty()) {
        if (!Console::OpenScript(options.console, consoleIn_, error)) return false;
        // Made before the start so that the start-up lines are in its log too.
        console_ = std::make_unique<Console>(game_, 1.0f / 60.0f);
        console_->SetFrameRunner([this](float dt) { return PlayFrame(dt); });
        console_->SetScreenshooter([this](const std::string& path, eng::Json& info, std::string& why) {
            Draw();
            if (!WriteScreenshot(path, why)) return false;
            info = {{"path", path},
                    {"size", {fbWidth_, fbHeight_}},
                    {"drawCalls", scene_->drawCalls() + scene_->shadowDrawCalls() + ui_->drawCalls()},
                    {"triangles", scene_->triangles() + scene_->shadowTriangles()}};
            return true;
        });
        consolePlaying_ = true;
    }
    if (!game_.Start(game, error)) {
        error = "cannot start scene '" + game.scene + "': " + error;
        return false;
    }
    gameStarted_ = true;
    // Given in the window's coordinates; the interface lays out in framebuffer pixels.
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    float sx = ww > 0 ? static_cast<float>(fbWidth_) / static_cast<float>(ww) : 1;
    float sy = wh > 0 ? static_cast<float>(fbHeight_) / static_cast<float>(wh) : 1;
    SetPixelsPerPoint(options.pixelsPerPoint > 0 ? options.pixelsPerPoint * sx : sx);
    if (options.safeAreaGiven) {
        const eng::ScreenInsets& a = options.safeArea;
        SetSafeArea({a.top * sy, a.right * sx, a.bottom * sy, a.left * sx});
    }
    // Scripted runs stay quiet and repeatable. Until the sound is made the world's
    // voices play nowhere.
    soundWanted_ = !measured;
#ifndef __EMSCRIPTEN__
    StartSound();
#endif
    clock_.fixedStep = measured;
    // A script's frames are its own: leaving the window pauses only the player's
    // game. The browser's page tells hidden from shown itself (WebApp).
#ifdef __EMSCRIPTEN__
    presence_ = WindowPresence(false);
#else
    presence_ = WindowPresence(!options.scripted());
#endif

    glfwSetMouseButtonCallback(window_, [](GLFWwindow* w, int button, int action, int) {
        DesktopApp& app = Of(w);
        if (button != GLFW_MOUSE_BUTTON_LEFT || app.consolePlaying_) return;
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        if (action == GLFW_PRESS && !app.mouseDown_) {
            app.mouseDown_ = true;
            app.game_.fingers().Down(0, app.ScreenPoint(x, y));
        } else if (action == GLFW_RELEASE && app.mouseDown_) {
            app.mouseDown_ = false;
            app.game_.fingers().Up(0);
        }
    });
    glfwSetCursorPosCallback(window_, [](GLFWwindow* w, double x, double y) {
        DesktopApp& app = Of(w);
        if (app.mouseDown_ && !app.consolePlaying_) app.game_.fingers().MoveTo(0, app.ScreenPoint(x, y));
    });
    glfwSetKeyCallback(window_, [](GLFWwindow* w, int key, int, int action, int) {
        if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS && !Of(w).consolePlaying_) Of(w).TogglePause();
    });
    glfwSetWindowFocusCallback(window_, [](GLFWwindow* w, int focused) {
        DesktopApp& app = Of(w);
        // A finger held while the window lost focus will never see its release.
        if (!focused && app.mouseDown_) {
            app.mouseDown_ = false;
            app.game_.fingers().Cancel(0);
        }
        app.presence_.FocusChanged(app.game_, focused == GLFW_TRUE);
        app.redrawAsked_ = true;  // the pause menu it may have opened
    });
    glfwSetWindowIconifyCallback(
        window_, [](GLFWwindow* w, int iconified) { Of(w).presence_.Iconified(Of(w).game_, iconified == GLFW_TRUE); });
    glfwSetWindowRefreshCallback(window_, [](GLFWwindow* w) { Of(w).redrawAsked_ = true; });
    return true;
}

// With an 800x600 window on a 1600x1200 framebuffer, the cursor at (100, 50) becomes (200, 1200 -
// 100) = (200, 1100).
eng::Vec2 DesktopApp::ScreenPoint(double x, double y) const {
    int ww = 0, wh = 0;
    glfwGetWindowSize(window_, &ww, &wh);
    // Window coordinates run down from the top; the game's screen runs up from the
    // bottom in framebuffer pixels.
    double sx = ww > 0 ? static_cast<double>(fbWidth_) / ww : 1, sy = wh > 0 ? static_cast<double>(fbHeight_) / wh : 1;
    return {static_cast<float>(x * sx), static_cast<float>(fbHeight_ - y * sy)};
}

void DesktopApp::UpdateScreenSize() {
    int w = 0, h = 0;
    glfwGetFramebufferSize(window_, &w, &h);
    if (w == fbWidth_ && h == fbHeight_) return;
    // A size of 0 is stored here as well, and that is what makes Draw and WriteScreenshot stop
    // early. When the window comes back its size differs from 0, so the game is told again.
    fbWidth_ = w;
    fbHeight_ = h;
    // An iconified window has no pixels; the game keeps the last real size.
    if (w > 0 && h > 0) eng::InputSystem::Of(game_.world()).SetScreenSize(w, h);
}

void DesktopApp::SetSafeArea(eng::ScreenInsets pixels) { eng::UiRoster::Of(game_.world()).SetSafeArea(pixels); }

void DesktopApp::SetPixelsPerPoint(float pixels) { eng::UiRoster::Of(game_.world()).SetPixelsPerPoint(pixels); }

// The scene goes first and the interface over it, both between the target's Begin and End.
// Swapping is left to the caller, because a screenshot has to be read before the swap.
void DesktopApp::Draw() {
    if (fbWidth_ <= 0 || fbHeight_ <= 0) return;
    target_->Begin(fbWidth_, fbHeight_);
    scene_->Render(game_.world(), fbWidth_, fbHeight_);
    ui_->Render(game_.world(), fbWidth_, fbHeight_);
    target_->End();
}

void DesktopApp::PollEvents() {
    glfwPollEvents();
    // A quit signal closes the window, and so takes the path a click on its close box takes.
    if (QuitSignals::Received()) glfwSetWindowShouldClose(window_, GLFW_TRUE);
}

bool DesktopApp::PlayFrame(float dt) {
    PollEvents();
    if (Closing()) return false;
    UpdateScreenSize();
    game_.Frame(dt);
    if (options_.drawSteps) {
        Draw();
        glfwSwapBuffers(window_);
    } else if (fbWidth_ > 0 && fbHeight_ > 0) {
        UiRenderer::LayOut(game_.world(), fbWidth_, fbHeight_);
    }
    return true;
}

bool DesktopApp::PlayScriptLine() {
    if (QuitSignals::Received()) glfwSetWindowShouldClose(window_, GLFW_TRUE);
    std::string line;
    if (!console_->finished() && std::getline(consoleIn_, line)) {
        std::string answer = console_->Execute(line);
        if (!answer.empty()) {
            if (answer.rfind("{\"ok\":false", 0) == 0) ++consoleFailures_;
            std::printf("%s\n", answer.c_str());
            std::fflush(stdout);
        }
        if (!Closing()) return true;
    }
    consolePlaying_ = false;
    if (consoleFailures_ > 0) exitCode_ = 3;
    if (!options_.screenshot.empty() && !Closing()) {
        Draw();
        std::string error;
        if (!WriteScreenshot(options_.screenshot, error)) {
            eng::Log::Error(error);
            exitCode_ = 1;
        }
    }
    if (!options_.screenshot.empty() || console_->finished() || console_->quit() || Closing()) {
        Finish();
        return false;
    }
    // The script is over; the player takes the window from here, at the display's pace.
#ifndef __EMSCRIPTEN__
    glfwSwapInterval(1);
#endif
    clock_.last = -1;
    return true;
}

void DesktopApp::SteerByKeys() {
    // A finger on the screen has the joystick; the keys only steer without one.
    if (mouseDown_ || game_.fingers().IsDown(0)) {
        keysSteering_ = false;
        return;
    }
    if (!WindowPresence::KeysSteer()) {
        // A key held into the pause menu lets go of the character.
        if (keysSteering_) game::Joystick::input = {};
        keysSteering_ = false;
        return;
    }
    auto held = [this](int a, int b) {
        return glfwGetKey(window_, a) == GLFW_PRESS || glfwGetKey(window_, b) == GLFW_PRESS;
    };
    eng::Vec2 v{0, 0};
    if (held(GLFW_KEY_W, GLFW_KEY_UP)) v.y += 1;
    if (held(GLFW_KEY_S, GLFW_KEY_DOWN)) v.y -= 1;
    if (held(GLFW_KEY_D, GLFW_KEY_RIGHT)) v.x += 1;
    if (held(GLFW_KEY_A, GLFW_KEY_LEFT)) v.x -= 1;
    if (v.SqrLength() > 0) {
        game::Joystick::input = v.Normalized();
        keysSteering_ = true;
    } else if (keysSteering_) {
        game::Joystick::input = {};
        keysSteering_ = false;
    }
}

void DesktopApp::TogglePause() {
    if (game::GameManager* gm = game::GameManager::GetInstance()) gm->TogglePause();
}

bool DesktopApp::Frame() {
    if (done_) return false;
    if (consolePlaying_) return PlayScriptLine();
    const double t0 = Seconds();
    PollEvents();
    if (Closing()) {
        Finish();
        return false;
    }
    UpdateScreenSize();
    if (presence_.holdsWorld()) return AwayFrame();
    float dt = clock_.Advance(clock_.fixedStep ? 0 : Seconds());
    script_.Apply(clock_.scriptTime, game_.fingers());
    SteerByKeys();

    const double updating = Seconds();
    game_.Frame(dt);
    const double t1 = Seconds();
    Draw();
    const double t2 = Seconds();

    if (!options_.screenshot.empty() && clock_.frame >= options_.frames) {
        std::string error;
        if (!WriteScreenshot(options_.screenshot, error)) {
            eng::Log::Error(error);
            exitCode_ = 1;
        }
        Finish();
        return false;
    }
    glfwSwapBuffers(window_);
    clock_.Count(t0, updating, t1, t2, Seconds());
    if (options_.reportFrames > 0 && clock_.frame >= options_.reportFrames) {
        std::printf(
            "%d frames at %dx%d: %s; "
            "%d scene draw calls for %d meshes; %lld triangles; %d shadow draw calls for %lld triangles; "
            "%d interface draw calls; %d draw calls in all\n",
            clock_.frame, fbWidth_, fbHeight_, clock_.Report().c_str(), scene_->drawCalls(), scene_->instances(),
            scene_->triangles(), scene_->shadowDrawCalls(), scene_->shadowTriangles(), ui_->drawCalls(),
            scene_->drawCalls() + scene_->shadowDrawCalls() + ui_->drawCalls());
        Finish();
        return false;
    }
    if (options_.frames >= 0 && clock_.frame >= options_.frames) {
        Finish();
        return false;
    }
    return true;
}

bool DesktopApp::AwayFrame() {
    if (redrawAsked_ && presence_.draws()) {
        Draw();
        glfwSwapBuffers(window_);
    }
    redrawAsked_ = false;
    // The first frame back is a normal frame's length, not the time away.
    clock_.last = -1;
#ifndef __EMSCRIPTEN__
    // Nothing runs until the window system has news: no frames spent on a world
    // that stands still. The wait is bounded so that a window destroyed meanwhile
    // is still noticed (the next frame's size query fails).
    glfwWaitEventsTimeout(0.25);
#endif
    return true;
}

bool DesktopApp::WriteScreenshot(const std::string& path, std::string& error) {
    int w = fbWidth_, h = fbHeight_;
    if (w <= 0 || h <= 0) {
        error = "cannot write " + path + ": the window has no pixels";
        return false;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run up from the bottom, PNG rows down from the top; and the picture is opaque.
    std::vector<unsigned char> flipped(pixels.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(h - 1 - y) * row, row, flipped.data() + y * row);
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    // Encoded in memory and written with every byte checked, the close included:
    // stbi_write_png ignores what fwrite and fclose say, so a full disk made a
    // truncated picture that reported success.
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, w, h, 4, flipped.data(), static_cast<int>(row))) {
        error = "cannot encode the screenshot " + path;
        return false;
    }
    if (!WriteWholeFile(path, png, "the screenshot", error)) return false;
    // What the picture cost to draw, as a phone's budget counts it.
    eng::Log::Info("Wrote " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + "; " +
                   std::to_string(scene_->drawCalls() + scene_->shadowDrawCalls() + ui_->drawCalls()) +
                   " draw calls, " + std::to_string(scene_->triangles() + scene_->shadowTriangles()) + " triangles)");
    return true;
}

bool DesktopApp::Closing() { return glfwWindowShouldClose(window_) || (goneWatch_ && goneWatch_->Gone()); }

// Can be called repeatedly; the game is told to quit at most once, and not at all if it never
// started. The window stays open until the destructor.
void DesktopApp::Finish() {
    if (done_) return;
    done_ = true;
    if (gameStarted_) game_.Quit();
}

}  // namespace stackstead
