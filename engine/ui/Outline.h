// An outline for the graphic on the same object: four shadow copies beneath it, shifted by
// (+-x, +-y) of effectDistance, in effectColor (see Shadow.h for the fields).
#pragma once

#include "engine/ui/Shadow.h"

namespace engine {

class Outline final : public Shadow {
public:
    DECLARE_COMPONENT(Outline)
    void ModifyMesh(const std::vector<UiQuad>& quads, std::vector<UiQuad>& out) const override;
};

}  // namespace engine
