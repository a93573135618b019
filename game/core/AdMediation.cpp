/*
 * Keeps an SDK key and a list of handlers, and answers Initialize with a log record and a call to
 * each handler. The key has to be set before Initialize to appear in the record.
 */
#include "game/core/AdMediation.h"

#include "engine/core/Log.h"
#include "game/core/Settings.h"

namespace game {

void LocalAdMediation::AddInitializedHandler(std::function<void()> handler) {
    if (handler) handlers_.push_back(std::move(handler));
}

void LocalAdMediation::SetSdkKey(const std::string& key) {
    if (!key.empty() && !Settings::IsValidAdSdkKey(key)) {
        eng::Log::Warning("Ad mediation: the SDK key " + MaskSecret(key) + " is malformed; ads stay off");
        // A malformed key also drops one accepted earlier, so hasKey() turns false.
        key_.clear();
        return;
    }
    key_ = key;
}

void LocalAdMediation::Initialize(const std::vector<std::string>& adUnits) {
    if (key_.empty()) {
        eng::Log::Debug("Ad mediation: no SDK key, ads stay off");
    } else {
        eng::Log::Info("Ad mediation: initialised locally with key " + MaskSecret(key_) + "; no ads are loaded");
    }
    log_.Record({{"sdk", "ads"},
                 {"event", "Initialize"},
                 {"key", key_.empty() ? "" : MaskSecret(key_)},
                 {"adUnits", adUnits.size()}});
    // Set before the handlers run, so one that asks initialized() gets true.
    initialized_ = true;
    // A copy: a handler may add another.
    auto handlers = handlers_;
    for (auto& h : handlers)
        h();
}

}  // namespace game
