#include "app/desktop/WindowGoneWatch.h"

#if defined(__EMSCRIPTEN__) || !defined(__linux__)

namespace stackstead {
WindowGoneWatch::WindowGoneWatch(GLFWwindow*) {}
WindowGoneWatch::~WindowGoneWatch() = default;
bool WindowGoneWatch::Gone() { return false; }
}  // namespace stackstead

#else

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include "engine/core/Log.h"

namespace stackstead {

namespace {
// Xlib calls its handler with no user data: the watch's state is the process's.
Display* display = nullptr;
Window watched = 0;
XErrorHandler before = nullptr;
bool gone = false;
bool reported = false;  // in the log

int OnXError(Display* d, XErrorEvent* e) {
    if (watched != 0 && e->resourceid == watched) {
        gone = true;
        return 0;
    }
    return before ? before(d, e) : 0;
}
}  // namespace

WindowGoneWatch::WindowGoneWatch(GLFWwindow* window) {
    display = window ? glfwGetX11Display() : nullptr;
    if (!display) return;
    watched = glfwGetX11Window(window);
    gone = false;
    reported = false;
    before = XSetErrorHandler(OnXError);
}

WindowGoneWatch::~WindowGoneWatch() {
    if (!display) return;
    XSetErrorHandler(before);
    display = nullptr;
    watched = 0;
}

bool WindowGoneWatch::Gone() {
    if (!display) return false;
    // GLFW puts Xlib's default back after the requests whose errors it checks itself.
    if (XErrorHandler now = XSetErrorHandler(OnXError); now != OnXError) before = now;
    if (gone && !reported) {
        reported = true;
        eng::Log::Info("The window was destroyed from outside: quitting");
    }
    return gone;
}

}  // namespace stackstead

#endif
