#include "engine/platform/web/WebVibration.h"

#include <emscripten/emscripten.h>

namespace engine {
namespace {

EM_JS(int, slingslice_can_vibrate, (),
      { return (typeof navigator != 'undefined' && typeof navigator.vibrate == 'function') ? 1 : 0; });

// Browsers refuse (return false) before the user's first touch of the page; that is no error.
// Each request is also kept on the page (window.slingsliceVibrations, the durations in order).
EM_JS(void, slingslice_vibrate, (int ms), {
    if (typeof window != 'undefined') {
        window.slingsliceVibrations = (window.slingsliceVibrations || []);
        window.slingsliceVibrations.push(ms);
    }
    if (typeof navigator != 'undefined' && typeof navigator.vibrate == 'function') {
        try {
            navigator.vibrate(ms);
        } catch (e) {
        }
    }
});

}  // namespace

void WebVibration::Vibrate(int milliseconds) {
    slingslice_vibrate(milliseconds);
}

std::string WebVibration::Name() const {
    return slingslice_can_vibrate() ? "navigator.vibrate" : "navigator.vibrate: not offered";
}

}  // namespace engine
