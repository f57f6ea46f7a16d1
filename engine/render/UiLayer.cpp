#include "engine/render/UiLayer.h"

namespace engine {

UiDrawList& CurrentUiDrawList() {
    static UiDrawList list;
    return list;
}

}  // namespace engine
