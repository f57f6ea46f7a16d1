/*
 * Recursive name search in which every visited node tries its own Find before descending, and a
 * null or dead node ends its branch.
 */
#include "util/FindChild.h"

engine::Transform* FindChild::FindChildByRecursion(engine::Transform* parent, const std::string& childName) {
    if (!parent || !parent->IsAlive()) return nullptr;
    if (engine::Transform* direct = parent->Find(childName)) return direct;
    for (engine::Transform* child : parent->Children())
        if (engine::Transform* found = FindChildByRecursion(child, childName)) return found;
    return nullptr;
}
