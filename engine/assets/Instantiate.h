// Instantiation: turns a Template into scene objects.
//
// Order of work and hooks for one Instantiate call:
//   1. Every object of the tree is created, depth first with children in template order, the root
//      directly under `parent` (so the tree is never a scene root on the way). Each object gets
//      its name, tag, layer, active flag and local placement, then its components in template
//      order (constructed only, no hooks). Instances of other templates inside it are built the
//      same way at their place in the tree, with their overrides applied to their root.
//   2. The position/rotation given to the call (world values) are applied to the root.
//   3. LoadFields of every component, in the same tree order, once the whole tree exists: object
//      references resolve against the tree of the template that holds the component.
//   4. If the root is active in the hierarchy: for each object in tree order (inactive objects and
//      their subtrees are skipped until activated), for each of its components in order: Awake,
//      then OnEnable when the component is enabled. Disabled components get Awake only.
//   5. Start runs at the next frame's start step, before the first Update (the usual rule).
// Everything happens inside the call; it returns the root. A hook or LoadFields that throws is
// logged with where it happened and the rest goes on.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"

namespace engine {

/// A new instance of `tpl` under `parent` (nullptr: a scene root), keeping the template's local
/// placement.
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
/// A new instance placed at the world `position` and `rotation`.
GameObject* Instantiate(const Template& tpl, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
/// Same, for a template that may be missing: nullptr gives nullptr (nothing is logged; the loader
/// that failed has said so).
GameObject* Instantiate(const std::shared_ptr<Template>& tpl, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Template>& tpl, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

/// Instantiates the children of the template's root as scene roots, in one construction (the
/// way a scene is built): references resolve from the template's root, whose first level names
/// the new roots. The root object itself is not created; its components are ignored (logged).
std::vector<GameObject*> InstantiateRoots(const Template& tpl);

}  // namespace engine
