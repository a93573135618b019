/*
 * Resolves the wave camera once at start, keeps its object in camFinalPos and logs its position
 * and rotation as text. Without a camera it leaves everything as it was.
 */
#include "game/defence/WaveCam.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

std::string WaveCam::Text(eng::Vec3 v) {
    char buf[96];
    // snprintf cuts the text to the buffer: three huge coordinates come out shortened, never
    // written past the end.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    return buf;
}

std::string WaveCam::Text(eng::Quat q) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(q.x), static_cast<double>(q.y),
                  static_cast<double>(q.z), static_cast<double>(q.w));
    return buf;
}

void WaveCam::Start() {
    eng::Camera* cam = waveCamera.get();
    if (!cam) return;
    camFinalPos = &cam->gameObject();
    const eng::Transform& post = cam->transform();
    eng::Log::Info("Cam Final Pos" + Text(post.position()));
    eng::Log::Info("Cam Final Rot" + Text(post.rotation()));
}

void WaveCam::Describe(eng::ClassBuilder<WaveCam>& c) { ENG_FIELDS(c, waveCamera, camFinalPos); }

}  // namespace game
