#pragma once
// A window destroyed from outside (a window manager's kill, another client's
// XDestroyWindow) makes every later request on it fail with a protocol error,
// and Xlib's own handler ends the program there, status 1, nothing saved. While
// a watch is installed, errors about the watched window only mark it gone, so
// that the front end ends as a normal quit (the game saves); errors about
// anything else still go to the handler that was there before.
//
// One window at a time. On other window systems, and in the browser, nothing is
// installed and the window is never gone.

struct GLFWwindow;

namespace stackstead {

class WindowGoneWatch {
public:
    explicit WindowGoneWatch(GLFWwindow* window);
    // The earlier handler again. Outlives the window's destruction, whose own
    // requests may fail the same way.
    ~WindowGoneWatch();
    WindowGoneWatch(const WindowGoneWatch&) = delete;
    WindowGoneWatch& operator=(const WindowGoneWatch&) = delete;

    // True once a request on the window failed. Also puts the handler back if
    // the window library replaced it with the default one (it does so around
    // some of its own requests).
    bool Gone();
};

}  // namespace stackstead
