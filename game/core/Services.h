#pragma once
// The services game code reaches without a scene object: analytics, ads,
// attribution, haptics, touch input, the save data and the player's switches, all
// on one data folder.
// The program installs one set at start (with its --data-dir, if given); a test
// installs its own with ScopedServices. Without an installed set, GetServices()
// makes a default one on first use, on the folder the environment names.

#include <filesystem>
#include <memory>
#include <optional>

#include "game/core/AdMediation.h"
#include "game/core/Analytics.h"
#include "game/core/Attribution.h"
#include "game/core/DataFolder.h"
#include "game/core/EventLog.h"
#include "game/core/Haptics.h"
#include "game/core/PlayerPreferences.h"
#include "game/core/SaveStore.h"
#include "game/core/Settings.h"
#include "game/core/TouchInput.h"

namespace game {

class Services {
public:
    // Local implementations throughout; an empty path resolves the folder from
    // the environment.
    explicit Services(std::filesystem::path dataFolderOverride = {}, bool scratchFolder = false);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    DataFolder dataFolder;
    EventLog eventLog;
    std::unique_ptr<IAnalytics> analytics;
    std::unique_ptr<IPublisherAnalytics> publisherAnalytics;
    std::unique_ptr<IAdMediation> adMediation;
    std::unique_ptr<IAttribution> attribution;
    std::unique_ptr<ISaveStore> saveStore;
    PlayerPreferences preferences;
    Haptics haptics;
    TouchInput touchInput;

    // Read on first use, so that each problem is warned about once per run.
    const Settings& GetSettings();

private:
    std::optional<Settings> settings_;
};

Services& GetServices();
// Not owned; nullptr goes back to the default set.
void InstallServices(Services* services);

// A fresh set on `dataFolder` for the scope, then the previous one again.
class ScopedServices {
public:
    explicit ScopedServices(std::filesystem::path dataFolder);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

    Services services;

private:
    Services* previous_;
};

}  // namespace game
