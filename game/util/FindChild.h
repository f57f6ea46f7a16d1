// Search for a descendant by name: first the direct child (or slash path) lookup of
// Util::GetChildControl, then each child in sibling order, depth first. So a direct child wins
// over anything deeper, and among deeper matches the first one in depth-first order wins.
#pragma once

#include <string>

#include "engine/core/Transform.h"

class FindChild {
public:
    /// The matching descendant of `parent`, or null (also for a null `parent`).
    static engine::Transform* FindChildByRecursion(engine::Transform* parent, const std::string& childName);
};
