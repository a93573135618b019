#pragma once
// The game in a browser tab: the desktop program's frame on a full-page canvas,
// around it what only a browser has. The canvas is kept at its CSS size times the
// device pixel ratio; touches and the mouse go to the fingers by html5 events
// (GLFW's own mouse emulation of touches is switched off); the interface keeps
// clear of the browser's safe-area insets (a notch); while the player cannot see
// the game (a hidden tab, the page's turn-upright or lost-graphics cover) it is
// paused as by its pause button, with the application's focus and pause events
// (the save among them); the haptic impulses vibrate; and the data folder, an
// IndexedDB mount, is written through whenever its files change.

#include <memory>
#include <string>

#include "app/common/Console.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopOptions.h"
#include "app/web/WebFingers.h"
#include "app/web/WebHaptics.h"

namespace stackstead {

class WebApp {
public:
    // The data folder the page mounts from IndexedDB before the program starts.
    static constexpr const char* kDataDir = "/stackstead";
    // How often, in frames, the data folder is checked for writes (besides every
    // pause and the page's end): about four times a second.
    static constexpr int kDataCheckFrames = 15;

    // Why the player cannot see the game; any of them pauses it.
    enum Unseen : unsigned { kHidden = 1, kTurned = 2, kGraphicsLost = 4 };

    WebApp() : fingers_(app_.game().fingers()) {}
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // `options` sized to the canvas here; false with `error` when the game cannot start.
    bool Start(DesktopOptions options, const char* argv0, std::string& error);
    // One frame of the browser's main loop; false once the program has ended.
    bool Frame();
    int exitCode() const { return app_.exitCode(); }

    // One console command and its JSON answer (empty for a blank line).
    std::string RunCommand(const std::string& line);
    void SetUnseen(Unseen reason, bool on);
    // The WebGL context came back with none of its resources: they are made
    // again (the page has made the old names unknown first). False when they
    // cannot be.
    bool GraphicsRestored();
    // A gesture the browser lets start audio (the page listens): the sound is
    // made in it, once.
    void StartSound() { app_.StartSound(); }
    // The tab is closing or moving to the back-forward cache.
    void PageHide() { SetUnseen(kHidden, true); }

private:
    // The canvas's size in device pixels for its CSS size now.
    static void CanvasPixels(int& width, int& height, double& pixelsPerCss);
    void FitCanvas();
    // The browser's safe-area insets, unless --safe-area gave them.
    void ReadSafeArea(double pixelsPerCss);
    void WriteThroughIfChanged();
    std::string DataSignature() const;
    void ListenToInput();
    // The pause button's pause, if a level is being played and not paused already.
    void PauseThePlay();

    DesktopApp app_;
    WebFingers fingers_;
    std::unique_ptr<Console> console_;
    std::string dataDir_;
    std::string dataSignature_;
    int width_ = 0, height_ = 0;
    int frames_ = 0;
    unsigned unseen_ = 0;
    WebHaptics haptics_;
    bool safeAreaGiven_ = false;
    bool ended_ = false;
};

}  // namespace stackstead
