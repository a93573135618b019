#pragma once
// The game in a window: GLFW with an OpenGL ES 3.0 context, the world drawn and
// its interface on top, the mouse as finger 0, the keyboard as a second way to
// steer, OpenAL sound. Frame() is the whole of one frame, so a browser main loop
// can call it as the desktop loop does.

#include <fstream>
#include <memory>
#include <string>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/common/TouchScript.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/FrameTarget.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/WindowGoneWatch.h"
#include "app/desktop/WindowPresence.h"
#include "engine/audio/AudioBackend.h"

struct GLFWwindow;

namespace stackstead {

// Everything about time across frames, in one place.
struct FrameClock {
    double start = -1;  // seconds on the window clock at the first frame
    double last = -1;   // at the previous frame
    double scriptTime = 0;
    int frame = 0;
    bool fixedStep = false;  // screenshots and reports: every frame 1/60 s
    float maxDelta = 0.1f;   // a stall (a dragged window) does not jump the game ahead
    // Seconds a part of the frame took, over the frames counted and at its worst.
    struct Tally {
        double total = 0, worst = 0;
        void Add(double seconds);
    };
    // The whole frame, from its start to the end of its buffer swap (where a
    // software renderer does its drawing), and its main parts: the world's update,
    // the drawing and the swap (the rest is reading the window's events and touches).
    Tally frameTime, update, render, swap;
    int counted = 0;

    // The game seconds of this frame for a clock reading of `now`.
    float Advance(double now);
    // One frame's clock readings: at its start (before the window's events are
    // read), before and after the world's update, after the drawing and after the swap.
    void Count(double start, double updating, double updated, double drawn, double swapped);
    // The report's figures, in milliseconds: "frame mean 10.000 ms, worst ...; update
    // mean ...; render ...; swap ...".
    std::string Report() const;
};

class DesktopApp {
public:
    DesktopApp() = default;
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Opens the window and starts the game; false with `error` when it cannot.
    bool Start(const DesktopOptions& options, const char* argv0, std::string& error);
    // One frame: input, the world's step, drawing, and the screenshot or report
    // when due. Returns false once the program should end.
    bool Frame();
    // 0 when all went well.
    int exitCode() const { return exitCode_; }
    // For a front end that adds its own input and events around Frame() (the browser's).
    GameApp& game() { return game_; }
    GLFWwindow* window() const { return window_; }
    // The screen's hidden edges in framebuffer pixels (a browser's notch insets);
    // --safe-area sets them at the start.
    void SetSafeArea(eng::ScreenInsets pixels);
    // Framebuffer pixels per point: the canvases' least unit size is measured in them.
    void SetPixelsPerPoint(float pixels);
    // Every GL resource made anew on the current context, for one that lost them
    // (a browser's restored WebGL context); false with `error` when it cannot.
    bool RebuildGraphics(std::string& error);
    // The sound device, for a player's run (a scripted one stays silent); once
    // made, later calls do nothing. The window makes it at the start; a browser,
    // which lets audio start only inside a gesture, when the player first touches.
    void StartSound();

private:
    static DesktopApp& Of(GLFWwindow* window);
    // The renderers and frame target: every GL resource the program makes.
    bool MakeGraphics(std::string& error);
    void UpdateScreenSize();
    void SteerByKeys();
    void TogglePause();
    eng::Vec2 ScreenPoint(double x, double y) const;
    // The window's events, and a quit signal as a close.
    void PollEvents();
    void Draw();
    // One console-stepped frame, drawn and shown; false once the window is closing.
    bool PlayFrame(float dt);
    // The console script's next line; false once the program should end.
    bool PlayScriptLine();
    // A frame while the player is away: the world stands, and the window is drawn
    // only when the window system asks (uncovered, resized) and never minimised.
    bool AwayFrame();
    bool WriteScreenshot(const std::string& path, std::string& error);
    void Finish();
    // The player closed the window, or it was destroyed from outside.
    bool Closing();

    DesktopOptions options_;
    GLFWwindow* window_ = nullptr;
    std::unique_ptr<WindowGoneWatch> goneWatch_;  // goes after the window and GLFW
    bool glfwUp_ = false;
    GameApp game_;
    bool gameStarted_ = false;
    TouchScript script_;
    // A --console run: the script, its console, and whether it is still playing
    // (mouse and keys wait until it is over).
    std::ifstream consoleIn_;
    std::unique_ptr<Console> console_;
    bool consolePlaying_ = false;
    int consoleFailures_ = 0;
    // Made once the context exists and dropped before it goes.
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<FrameTarget> target_;
    std::shared_ptr<eng::AudioBackend> audio_;
    bool soundWanted_ = false;
    FrameClock clock_;
    int fbWidth_ = 0, fbHeight_ = 0;
    bool mouseDown_ = false;
    bool keysSteering_ = false;
    WindowPresence presence_;
    bool redrawAsked_ = false;
    bool done_ = false;
    int exitCode_ = 0;
};

}  // namespace stackstead
