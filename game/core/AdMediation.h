#pragma once
// The ad-mediation service: an initialised event, the SDK key, initialisation.
// The local version loads and shows no ads; it records its calls in the event
// log (the key masked) and raises the initialised event at once.

#include <functional>
#include <string>
#include <vector>

#include "game/core/EventLog.h"

namespace game {

class IAdMediation {
public:
    virtual ~IAdMediation() = default;
    virtual void AddInitializedHandler(std::function<void()> handler) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize(const std::vector<std::string>& adUnits = {}) = 0;
};

class LocalAdMediation : public IAdMediation {
public:
    explicit LocalAdMediation(EventLog& log) : log_(log) {}
    void AddInitializedHandler(std::function<void()> handler) override;
    // An empty key is the settings' "missing" (already warned about); a
    // non-empty malformed one is warned about here.
    void SetSdkKey(const std::string& key) override;
    void Initialize(const std::vector<std::string>& adUnits = {}) override;

    bool initialized() const { return initialized_; }
    bool hasKey() const { return !key_.empty(); }

private:
    EventLog& log_;
    std::vector<std::function<void()>> handlers_;
    std::string key_;
    bool initialized_ = false;
};

}  // namespace game
