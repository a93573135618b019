/*
 * Starts a local attribution service once and records that start, with its settings spelled out as
 * text, in the event log. The flow is one pass through Start: keep the configuration, drop a
 * malformed token, then log what is left. The host component is separate and just keeps its object
 * alive across scene loads.
 */
#include "game/core/Attribution.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/Settings.h"

namespace game {

void AttributionHost::Awake() { world().MarkSurvivor(gameObject()); }

const char* AttributionEnvironmentName(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Production ? "production" : "sandbox";
}

const char* AttributionLogLevelName(AttributionLogLevel level) {
    switch (level) {
        case AttributionLogLevel::Verbose:
            return "verbose";
        case AttributionLogLevel::Debug:
            return "debug";
        case AttributionLogLevel::Info:
            return "info";
        case AttributionLogLevel::Warn:
            return "warn";
        case AttributionLogLevel::Error:
            return "error";
        case AttributionLogLevel::Assert:
            return "assert";
        case AttributionLogLevel::Suppress:
            break;
    }
    return "suppress";
}

void LocalAttribution::Start(const AttributionConfig& config) {
    if (started_) {
        eng::Log::Debug("Attribution: already started");
        return;
    }
    // Set before the token is looked at, so a start with a missing or malformed token counts too,
    // and a later one with a good token is ignored.
    started_ = true;
    config_ = config;
    if (!config.appToken.empty() && !Settings::IsValidAttributionToken(config.appToken)) {
        eng::Log::Warning("Attribution: the app token " + MaskSecret(config.appToken) +
                          " is malformed; attribution stays off");
        // Cleared in the kept copy alone; config() then returns the caller's other settings with
        // an empty token.
        config_.appToken.clear();
    }
    // Read from config_, not config, so a malformed token is recorded as empty, just like a
    // missing one.
    const std::string token = config_.appToken.empty() ? "" : MaskSecret(config_.appToken);
    if (token.empty()) {
        eng::Log::Debug("Attribution: no app token, attribution stays off");
    } else {
        eng::Log::Info("Attribution: started locally with token " + token + "; nothing is sent");
    }
    log_.Record({{"sdk", "attribution"},
                 {"event", "Start"},
                 {"token", token},
                 {"environment", AttributionEnvironmentName(config.environment)},
                 {"logLevel", AttributionLogLevelName(config.logLevel)},
                 {"allowSuppressLogLevel", config.allowSuppressLogLevel},
                 {"sendInBackground", config.sendInBackground}});
}

}  // namespace game
