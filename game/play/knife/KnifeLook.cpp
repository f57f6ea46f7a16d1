/*
 * Loads the template for an item id, instantiates it under the knife's body and records the id in
 * the new object's name. That name is the only record kept: Shown reads the id back from it, so
 * the naming in Apply and the parsing in Shown must change together. Replace destroys the body's
 * children and then goes through Apply, so it shares the fallback to the default item.
 */
#include "play/knife/KnifeLook.h"

#include <memory>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {

constexpr const char* BODY = "knife";
constexpr const char* LOOK_PREFIX = "Item";

engine::Transform* Body(const engine::GameObject* knife) {
    return knife ? knife->transform()->Find(BODY) : nullptr;
}

// A negative id counts as an item without a look, so Apply falls back to the default for it.
std::shared_ptr<engine::Template> LoadLook(int itemId) {
    if (itemId < 0) return nullptr;
    return engine::Resources::LoadTemplate(KnifeLook::LOOK_PATH + std::to_string(itemId));
}

}  // namespace

int KnifeLook::Apply(engine::GameObject* knife, int itemId) {
    engine::Transform* body = Body(knife);
    if (!body) {
        engine::Log::Error("KnifeLook: the knife has no \"knife\" body; it shows no look");
        return -1;
    }
    int shown = itemId;
    std::shared_ptr<engine::Template> look = LoadLook(itemId);
    // When the default item itself has no look, a second load would be pointless, so control goes
    // straight to the error below.
    if (!look && itemId != DEFAULT_ITEM) {
        engine::Log::Warning("KnifeLook: no look for item " + std::to_string(itemId) + " (\"" + LOOK_PATH +
                             std::to_string(itemId) + "\"); the knife shows item " +
                             std::to_string(DEFAULT_ITEM) + "'s");
        shown = DEFAULT_ITEM;
        look = LoadLook(DEFAULT_ITEM);
    }
    engine::GameObject* parts = look ? engine::Instantiate(*look, body) : nullptr;
    if (!parts) {
        engine::Log::Error("KnifeLook: no look template \"" + std::string(LOOK_PATH) + std::to_string(shown) +
                           "\"; the knife shows no look");
        return -1;
    }
    parts->SetName(LOOK_PREFIX + std::to_string(shown));
    return shown;
}

int KnifeLook::Replace(engine::GameObject* knife, int itemId) {
    if (engine::Transform* body = Body(knife)) {
        // Taken before the first Destroy, so the loop does not depend on the body's child list
        // while looks are being removed.
        const std::vector<engine::Transform*> looks = body->Children();
        for (engine::Transform* look : looks)
            engine::Destroy(look->gameObject());
    }
    return Apply(knife, itemId);
}

int KnifeLook::Shown(const engine::GameObject* knife) {
    engine::Transform* body = Body(knife);
    if (!body) return -1;
    for (engine::Transform* child : body->Children()) {
        // A look destroyed by Replace may still be listed under the body; skipping it lets the new
        // one be found.
        if (!child->gameObject()->IsAlive()) continue;
        const std::string& name = child->gameObject()->Name();
        const std::string prefix = LOOK_PREFIX;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        // Nine digits fit an int, so stoi cannot overflow. "Item12" gives 12, while "Item" and
        // "Item3b" are passed over.
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        return std::stoi(digits);
    }
    return -1;
}
