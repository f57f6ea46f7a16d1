// Internal to the physics module: overlap tests for the shape pairs the trigger pass meets most
// (box with box, capsule with box), worked out directly instead of through Bullet's contact-pair
// test, which makes, runs and frees a collision algorithm for every call.
// Promises: an answer is the one Bullet's own test of the same shapes at the same places gives
// (Bullet sees each shape as a core grown by its margin: a capsule's segment by its radius, a box
// shrunk by its margin and grown back with rounded edges), apart from placements within rounding
// of just touching. Two boxes that are neither apart whole nor overlapping at their cores get no
// answer.
#pragma once

#include <optional>

class btCollisionShape;
class btTransform;

namespace engine::detail {

/// Whether the two shapes, placed by the two transforms, overlap; nothing when the pair is not
/// one worked out here (the caller asks Bullet).
std::optional<bool> ShapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                                  const btTransform& tb);

}  // namespace engine::detail
