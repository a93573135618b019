/*
 * Builds the services on one data folder and routes lookups through one global pointer, with a
 * lazily built fallback set while it is null.
 */
#include "game/core/Services.h"

namespace game {

namespace {
Services* installed = nullptr;
}

// Members initialise in the header's declaration order, so dataFolder and eventLog must stay
// declared ahead of those built from them.
Services::Services(std::filesystem::path dataFolderOverride, bool scratchFolder)
    : dataFolder(std::move(dataFolderOverride), scratchFolder),
      eventLog(dataFolder),
      analytics(std::make_unique<LocalAnalytics>(eventLog)),
      publisherAnalytics(std::make_unique<LocalPublisherAnalytics>(eventLog)),
      adMediation(std::make_unique<LocalAdMediation>(eventLog)),
      attribution(std::make_unique<LocalAttribution>(eventLog)),
      saveStore(std::make_unique<FileSaveStore>(dataFolder)),
      preferences(dataFolder) {}

const Settings& Services::GetSettings() {
    if (!settings_) settings_ = Settings::Load(dataFolder);
    return *settings_;
}

Services& GetServices() {
    if (installed) return *installed;
    static Services fallback;
    return fallback;
}

void InstallServices(Services* services) { installed = services; }

ScopedServices::ScopedServices(std::filesystem::path dataFolder)
    : services(std::move(dataFolder)), previous_(installed) {
    InstallServices(&services);
}

// The pointer is put back before the services member is destroyed; nested scopes must end in
// reverse order.
ScopedServices::~ScopedServices() { InstallServices(previous_); }

}  // namespace game
