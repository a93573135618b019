#pragma once
// The attribution service: started once with a configuration built around the
// app token. The local version sends nothing; it records the start in the event
// log with the token masked.

#include <string>

#include "engine/core/Component.h"
#include "game/core/EventLog.h"

namespace game {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

const char* AttributionEnvironmentName(AttributionEnvironment environment);
const char* AttributionLogLevelName(AttributionLogLevel level);

struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
};

class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void Start(const AttributionConfig& config) = 0;
};

// The scene object that hosts the attribution service carries this component. It
// is made once, at the game manager's first activation, for a service that lasts
// the whole run, so it keeps its object through scene loads.
class AttributionHost : public eng::Component {
protected:
    void Awake() override;
};

class LocalAttribution : public IAttribution {
public:
    explicit LocalAttribution(EventLog& log) : log_(log) {}
    // An empty token is the settings' "missing" (already warned about); a
    // non-empty malformed one is warned about here. Starting twice does nothing.
    void Start(const AttributionConfig& config) override;

    bool started() const { return started_; }
    // The configuration of the start, with the token kept.
    const AttributionConfig& config() const { return config_; }

private:
    EventLog& log_;
    AttributionConfig config_;
    bool started_ = false;
};

}  // namespace game
