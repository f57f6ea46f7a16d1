/*
 * Passes the same quads to AppendCopies once per sign pair: distance (2, 3) gives (2, 3), (2, -3),
 * (-2, 3), (-2, -3).
 */
#include "engine/ui/Outline.h"

REGISTER_COMPONENT(engine::Outline);

namespace engine {

void Outline::ModifyMesh(const std::vector<UiQuad>& quads, std::vector<UiQuad>& out) const {
    const Vec2 d = m_distance;
    AppendCopies(quads, Vec2(d.x, d.y), out);
    AppendCopies(quads, Vec2(d.x, -d.y), out);
    AppendCopies(quads, Vec2(-d.x, d.y), out);
    AppendCopies(quads, Vec2(-d.x, -d.y), out);
}

}  // namespace engine
