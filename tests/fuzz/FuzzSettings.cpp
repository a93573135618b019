// Bytes as settings.json, read with the environment empty, so that the file
// alone decides. Whatever comes back is either empty or well formed.

#include <cstddef>
#include <cstdint>

#include "game/core/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Setup();
    ::unsetenv(game::Settings::kAdSdkKeyEnv);
    ::unsetenv(game::Settings::kAttributionTokenEnv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto folder = fuzz_support::FreshFolder("data");
    fuzz_support::WriteBytes(folder / game::Settings::kFileName, data, size);
    const game::Settings s = game::Settings::Load(game::DataFolder(folder));
    if (!s.adSdkKey.empty() && !game::Settings::IsValidAdSdkKey(s.adSdkKey))
        fuzz_support::Violated("a malformed ad key was accepted");
    if (!s.attributionToken.empty() && !game::Settings::IsValidAttributionToken(s.attributionToken))
        fuzz_support::Violated("a malformed attribution token was accepted");
    game::MaskSecret(s.adSdkKey);
    return 0;
}
