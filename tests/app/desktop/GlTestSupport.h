#pragma once
// Drawing in a test process: an offscreen framebuffer on a hidden window's GL ES 3.0
// context, on the test run's virtual display (VirtualDisplay.h).

#include <gtest/gtest.h>
#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "engine/core/Math.h"

namespace gl_test {

// True when there is a display to draw on (it is then this process's DISPLAY).
inline bool CanDraw() { return test_display::Use(); }

// A hidden window's context drawing into a square framebuffer of its own.
struct Offscreen {
    explicit Offscreen(int pixels) : size(pixels) {}
    int size;
    GLFWwindow* window = nullptr;
    GLuint fbo = 0, color = 0, depth = 0;
    bool Open(std::string& error) {
        if (!glfwInit()) {
            error = "no window system";
            return false;
        }
        for (int api : {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API}) {
            glfwDefaultWindowHints();
            glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
            window = glfwCreateWindow(size, size, "test", nullptr, nullptr);
            if (window) break;
        }
        if (!window) {
            error = "no GL ES 3.0 context";
            return false;
        }
        glfwMakeContextCurrent(window);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Offscreen() {
        if (window) {
            glDeleteFramebuffers(1, &fbo);
            GLuint rb[2] = {color, depth};
            glDeleteRenderbuffers(2, rb);
            glfwDestroyWindow(window);
        }
        glfwTerminate();
    }
    // RGBA at a screen point (y up).
    std::vector<unsigned char> Pixel(eng::Vec3 p) {
        std::vector<unsigned char> out(4);
        glReadPixels(static_cast<int>(p.x), static_cast<int>(p.y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
};

}  // namespace gl_test
