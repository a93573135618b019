#pragma once
// Where a frame is drawn: straight into the bound framebuffer when it is
// multisampled already (a window that got the samples it asked for), else into a
// multisampled buffer of our own that End() resolves into it. Screenshots read the
// resolved pixels either way.

#include <GLES3/gl3.h>

namespace stackstead {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Samples asked for; 0 or 1 draws straight into the bound framebuffer.
    int samplesWanted = 4;

    // Binds what the frame draws into, for a framebuffer of this size.
    void Begin(int width, int height);
    // Resolves into the framebuffer that was bound at Begin, and binds it again.
    void End();
    // The samples of the frame last begun: 1 when nothing smooths its edges.
    int samples() const { return samples_; }

private:
    void Release();

    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, ownSamples_ = 0, samples_ = 1;
    GLint target_ = 0;
    bool own_ = false;
    bool resolveChecked_ = false;
};

}  // namespace stackstead
