#include "app/web/WebHaptics.h"

#include <emscripten/emscripten.h>

namespace stackstead {

bool WebHaptics::Available() {
    return EM_ASM_INT({ return Module.canVibrate() ? 1 : 0; }) != 0;
}

void WebHaptics::Play(game::HapticType type) {
    // Milliseconds on, off, on: a tap for the impacts, two for success, a longer
    // double for a warning.
    switch (type) {
        case game::HapticType::SoftImpact:
            EM_ASM({ Module.vibrate([8]); });
            break;
        case game::HapticType::LightImpact:
            EM_ASM({ Module.vibrate([15]); });
            break;
        case game::HapticType::Success:
            EM_ASM({ Module.vibrate([ 20, 60, 30 ]); });
            break;
        case game::HapticType::Warning:
            EM_ASM({ Module.vibrate([ 50, 80, 50 ]); });
            break;
    }
}

}  // namespace stackstead
