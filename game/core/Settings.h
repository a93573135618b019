#pragma once
// The configuration strings handed to the ad-mediation and attribution services.
// They are never part of the program: they come from settings.json in the data
// folder ({"adSdkKey": "...", "attributionToken": "..."}) or from the
// environment (STACKSTEAD_AD_SDK_KEY, STACKSTEAD_ATTRIBUTION_TOKEN), the
// environment winning. Logs show at most their last four characters.

#include <string>
#include <string_view>

#include "game/core/DataFolder.h"

namespace game {

struct Settings {
    static constexpr const char* kFileName = "settings.json";
    static constexpr const char* kWarnedFileName = "settings-warned.txt";
    static constexpr const char* kAdSdkKeyName = "adSdkKey";
    static constexpr const char* kAttributionTokenName = "attributionToken";
    static constexpr const char* kAdSdkKeyEnv = "STACKSTEAD_AD_SDK_KEY";
    static constexpr const char* kAttributionTokenEnv = "STACKSTEAD_ATTRIBUTION_TOKEN";

    // Empty when missing or malformed.
    std::string adSdkKey;
    std::string attributionToken;

    // Each value that ends up missing or malformed gives exactly one warning,
    // naming where it was looked for; a broken settings file is named with the
    // key it failed to supply. The game goes on with the value empty. A problem
    // is warned about once per data folder: the folder's kWarnedFileName notes
    // it, and later runs log it as information until it is gone.
    static Settings Load(const DataFolder& folder);

    // 86 letters, digits and hyphens.
    static bool IsValidAdSdkKey(std::string_view key);
    // 12 lower-case letters and digits.
    static bool IsValidAttributionToken(std::string_view token);
};

// "...wxyz" for a value of 8 characters or more, else "(N characters)": enough to
// tell two values apart in a log, never enough to use one.
std::string MaskSecret(std::string_view value);

}  // namespace game
