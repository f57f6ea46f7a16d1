/*
 * Asks the page script to save, skipping pages without the hook.
 */
#include "engine/platform/web/WebStorage.h"

#include <emscripten/emscripten.h>

namespace engine {

void WebStorage::Flush() {
    EM_ASM({
        if (Module['slingsliceFlushData']) Module['slingsliceFlushData']();
    });
}

}  // namespace engine
