/*
 * Gives a frame a multisampled buffer when the bound framebuffer has none, and resolves it there
 * afterwards. Begin remembers the bound framebuffer and End returns to it, so the two go in pairs
 * around the drawing. When the context refuses the buffer or the resolve, samplesWanted drops to 1
 * and later frames are drawn directly.
 */
#include "app/desktop/FrameTarget.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace stackstead {

FrameTarget::~FrameTarget() { Release(); }

// Zeroing the sizes along with the names makes the next Begin that needs a buffer build a new one.
void FrameTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    GLuint buffers[2] = {color_, depth_};
    if (color_ || depth_) glDeleteRenderbuffers(2, buffers);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = ownSamples_ = 0;
}

void FrameTarget::Begin(int width, int height) {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_);
    GLint bound = 0, most = 0;
    // Asks about the framebuffer bound now, so it has to come before our own is bound.
    glGetIntegerv(GL_SAMPLES, &bound);
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int wanted = std::min(samplesWanted, static_cast<int>(most));
    own_ = bound <= 1 && wanted > 1 && width > 0 && height > 0;
    samples_ = std::max(1, static_cast<int>(bound));
    if (!own_) return;
    // The buffers are kept from frame to frame and remade when the size or the sample count
    // changes.
    if (width != width_ || height != height_ || wanted != ownSamples_) {
        Release();
        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Binds the caller's framebuffer again before the check's outcome is used, so that a
        // failure leaves drawing pointed at it.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
        if (!complete) {
            // This context cannot: the frame goes straight to the window, unsmoothed.
            eng::Log::Warning("no " + std::to_string(wanted) +
                              "x multisampled framebuffer here: edges are not smoothed");
            Release();
            samplesWanted = 1;
            own_ = false;
            return;
        }
        width_ = width;
        height_ = height;
        ownSamples_ = wanted;
    }
    samples_ = ownSamples_;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void FrameTarget::End() {
    // Nothing to resolve when the frame went straight to the target; a second End does nothing
    // either, as own_ is cleared below.
    if (!own_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
    if (!resolveChecked_) glGetError();  // only this blit's error is wanted below
    // Both rectangles have the same size, as a multisample resolve requires; depth is not copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    own_ = false;
    if (!resolveChecked_) {
        // A window whose pixels have another format than ours refuses the resolve
        // (strict ES drivers do): from the next frame on, draw straight into it.
        resolveChecked_ = true;
        if (glGetError() != GL_NO_ERROR) {
            eng::Log::Warning("the window refuses a multisampled frame's resolve: edges are not smoothed");
            Release();
            samplesWanted = 1;
        }
    }
}

}  // namespace stackstead
