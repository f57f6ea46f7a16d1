// The knife's look: the visual parts of the shop item in use, put under the body ("knife") of a
// new knife. There is one look template per shop item, "Prefab/KnifeLook/Item" + ItemId, holding
// mesh renderers only; the colliders, the anchors and so the flight are the knife template's and
// are the same whatever the look.
//
// Promises:
// - Apply puts exactly one look under the body, named "Item<id>" after the item whose look it
//   is, and returns that id. An item without a look template gets item 0's, with a warning that
//   names the item; without item 0's either the knife shows no look, with an error, and -1 is
//   returned. A knife without a body gets nothing, with an error.
// - Replace leaves exactly the new look (the old one reads as gone at once).
// - Nothing here touches a collider, a layer or the knife root's transform.
#pragma once

#include <string>

namespace engine {
class GameObject;
}

class KnifeLook {
public:
    /// Prefix of the look templates; the item id follows.
    static constexpr const char* LOOK_PATH = "Prefab/KnifeLook/Item";
    /// The look shown when the item in use has none.
    static constexpr int DEFAULT_ITEM = 0;

    /// Puts item `itemId`'s look under `knife`'s body; the id whose look shows, or -1.
    static int Apply(engine::GameObject* knife, int itemId);
    /// Takes the look off `knife` and puts item `itemId`'s on, as Apply; the id shown, or -1.
    static int Replace(engine::GameObject* knife, int itemId);
    /// The id of the item whose look `knife` shows, or -1.
    static int Shown(const engine::GameObject* knife);
};
