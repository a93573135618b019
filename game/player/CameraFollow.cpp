/*
 * Places the camera from Update, which picks one of three behaviours by flags: none while
 * onboarding is set, as the tour's tweens then drive the transform; a drift after the leading
 * enemy in wave mode; a damped follow of target otherwise. ChangeMode and Onboard set those flags
 * and start the tweens. In wave mode Update moves nothing until trackingWave is set, which leaves
 * the transform to the flight begun by MoveCam.
 */
#include "game/player/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/flow/GameManager.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerMovement.h"

namespace game {

void CameraFollow::Awake() {
    Singleton::Awake();
    // Asked only after Singleton::Awake has run; a copy that is not registered returns before it
    // can look up a target or mark survivors.
    if (!IsRegistered()) {
        // The reloaded scene brings the tour markers and the wave post again; the
        // registered camera keeps the first ones, so these go with this copy (what
        // names them is handed the kept ones when the load ends).
        if (camPos1) world().Destroy(camPos1.get());
        if (camPos2) world().Destroy(camPos2.get());
        if (waveCamera) world().Destroy(&waveCamera->gameObject());
        return;
    }
    if (!target)
        if (eng::GameObject* player = FindTagged(*this, tags::kPlayer)) target = player;
    if (camPos1) world().MarkSurvivor(*camPos1);
    if (camPos2) world().MarkSurvivor(*camPos2);
}

void CameraFollow::Start() {
    if (!cam) cam = gameObject().GetComponent<eng::Camera>();
    // A first value, measured from the spawn point; Update replaces it once an enemy is tracked.
    if (waveCamera)
        if (eng::GameObject* spawn = FindTagged(*this, tags::kEnemySpawnPoint))
            waveOffset = waveCamera->transform().position() - spawn->transform.position();
    if (!enemySpawner)
        if (eng::GameObject* area = FindTagged(*this, tags::kEnemyArea))
            if (auto* wave = area->GetComponent<IWaveTrack>()) enemySpawner = {wave, dynamic_cast<eng::Object*>(wave)};
    if (!playerMovement)
        if (eng::GameObject* player = FindTagged(*this, tags::kPlayer))
            playerMovement = player->GetComponent<PlayerMovement>();
    if (waveCamera) {
        // Replaces any value set in the scene, so with a wave camera present MoveCam flies to that
        // camera's place.
        camFinalPos = &waveCamera->gameObject();
        world().MarkSurvivor(waveCamera->gameObject());
    }
}

void CameraFollow::Update() {
    if (onboarding || !target) return;
    eng::Transform& me = transform();
    if (inWaveMode) {
        // Clearing this whenever tracking is off makes the next tracking measure its own offset
        // instead of reusing the last one.
        if (!trackingWave) trackingFrom_ = false;
        const IWaveTrack* wave = enemySpawner.get();
        if (!trackingWave || !wave) return;
        eng::GameObject* first = wave->LeadingEnemy();
        if (!first) return;
        const eng::Vec3 walking = WalkingPoint(*first);
        // Measured again as tracking begins: the wave view sees the spawn point at
        // its lower edge, so the offset from there would keep the first enemy just
        // out of sight; from here on it keeps the place in the view it has now.
        if (!trackingFrom_) {
            // With the camera at (0, 12, -9) and the enemy at (0, 0, 3) the offset is (0, 12,
            // -12), so the first goal is the camera's own position and nothing jumps. When another
            // enemy takes the lead the offset stays, and the camera glides across.
            waveOffset = me.position() - walking;
            trackingFrom_ = true;
        }
        // The share of the remaining gap closed per update, not per second: at 0.02 a gap of 10
        // units becomes 9.8, then about 9.6.
        float k = eng::Clamp01(waveFollowSpeed);
        me.SetPosition(eng::Vec3::Lerp(me.position(), walking + waveOffset, k));
        return;
    }
    trackingFrom_ = false;
    me.SetPosition(
        eng::SmoothDamp(me.position(), target->transform.position() + offset, velocity, speed, -1, time().deltaTime));
}

eng::Vec3 CameraFollow::WalkingPoint(eng::GameObject& root) {
    // The body is looked up only when the leading root changes. A missing body is remembered too,
    // and the root's own position then serves until another enemy leads.
    if (trackedRoot_.get() != &root) {
        trackedRoot_ = &root;
        const IWaveTrack* wave = enemySpawner.get();
        eng::GameObject* body = wave ? wave->WalkingBody(root) : nullptr;
        trackedBody_ = body ? eng::Ref<eng::GameObject>(body) : eng::Ref<eng::GameObject>();
    }
    eng::Vec3 at = root.transform.position();
    if (eng::GameObject* body = trackedBody_.get()) {
        const eng::Vec3 walked = body->transform.position();
        at.x = walked.x;
        at.z = walked.z;
    }
    return at;
}

void CameraFollow::ChangeMode(bool toWaveMode) {
    inWaveMode = toWaveMode;
    if (toWaveMode) {
        TeleportPlayer();
        MoveCam();
        return;
    }
    // On the way back only the rotation is tweened; with inWaveMode false, Update's damped follow
    // brings the position home.
    trackingWave = false;
    if (PlayerMovement* pm = playerMovement.get()) pm->isTeleporting = false;
    if (eng::Camera* c = cam.get()) c->orthographic = false;
    eng::Tween::Rotate(transform(), initialRot, kBlendDuration).SetEase(eng::Ease::InOutSine);
}

void CameraFollow::TeleportPlayer() {
    PlayerMovement* pm = playerMovement.get();
    if (!pm) return;
    // Stays set for the whole wave mode: PlayerMovement::Update ignores the joystick while it
    // holds, and ChangeMode(false) releases it.
    pm->isTeleporting = true;
    if (eng::GameObject* spot = teleportLocation.get()) pm->transform().SetPosition(spot->transform.position());
}

void CameraFollow::MoveCam() {
    eng::GameObject* post = camFinalPos.get();
    if (!post) return;
    eng::Tween::Move(transform(), post->transform.position(), kBlendDuration).SetEase(eng::Ease::InOutSine);
    eng::Tween::Rotate(transform(), post->transform.eulerAngles(), kBlendDuration).SetEase(eng::Ease::InOutSine);
}

void CameraFollow::SetOnboardActive(bool active) {
    if (Joystick* joystick = world().FindObjectOfType<Joystick>()) joystick->onboardActive = active;
    if (GameManager* gm = GameManager::GetInstance()) gm->onboardActive = active;
}

// The tour waits 1 s, takes 3 s to the middle marker and 1.5 s to the player, about 5.5 s in all.
// Until the last move completes, the follow and the joystick stay off.
void CameraFollow::Onboard() {
    onboarding = true;
    SetOnboardActive(true);
    if (welcomeUI) welcomeUI->SetActive(false);
    eng::GameObject* start = camPos1.get();
    eng::GameObject* middle = camPos2.get();
    if (start) {
        transform().SetPosition(start->transform.position());
        transform().SetRotation(start->transform.rotation());
    }
    // The callbacks run seconds later, so they hold a reference and check it rather than capture
    // this.
    eng::Ref<CameraFollow> self(this);
    auto toPlayer = [self] {
        CameraFollow* cf = self.get();
        if (!cf) return;
        // Worked out when the second leg starts, so it uses the target's position at that moment;
        // without a target the camera stays where it is.
        eng::Vec3 goal = cf->target ? cf->target->transform.position() + cf->offset : cf->transform().position();
        eng::Tween::Move(cf->transform(), goal, 1.5f).SetEase(eng::Ease::InOutSine).OnComplete([self] {
            CameraFollow* c = self.get();
            if (!c) return;
            c->onboarding = false;
            if (c->welcomeUI) c->welcomeUI->SetActive(true);
            c->SetOnboardActive(false);
        });
        eng::Tween::Rotate(cf->transform(), {45, 40, 0}, 1.5f).SetEase(eng::Ease::InOutSine);
    };
    eng::Vec3 middlePoint = middle ? middle->transform.position() : transform().position();
    eng::Tween::Move(transform(), middlePoint, 3.0f).SetDelay(1.0f).SetEase(eng::Ease::InOutSine).OnComplete(toPlayer);
}

void CameraFollow::CamShake() {
    eng::Log::Info("CamShake!");
    eng::Tween::ShakePosition(transform(), 0.3f, {1, 1, 1}, 5, 10, true, true);
}

void CameraFollow::ToggleWelcomeUI(bool on) {
    if (welcomeUI) welcomeUI->SetActive(on);
}

void CameraFollow::Describe(eng::ClassBuilder<CameraFollow>& c) {
    ENG_FIELDS(c, speed, offset, waveOffset, target, cam, waveParticles, velocity, inWaveMode, playerMovement,
               waveCamera, enemySpawner, teleportLocation, goEnemyComingUI, camFinalPos, waveFollowSpeed, trackingWave,
               camPos1, camPos2, onboarding, welcomeUI, initialRot);
    ENG_METHODS(c, ChangeMode, Onboard, CamShake, ToggleWelcomeUI);
}

}  // namespace game
