// Scene helpers that wire code to objects loaded from templates: fetch a named child's component
// (a direct child or a slash-separated path, never a deep search), add a component only once, and
// small setters for local placement. Stateless. A missing child or target yields null / does
// nothing; nothing is logged (callers that need the child treat null as a broken template).
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

class Util {
public:
    /// The T already on `go`, or a new one added to it. Never adds a second T. Null `go`: null.
    template <class T>
    static T* AddMissingComponent(engine::GameObject* go) {
        if (!go || !go->IsAlive()) return nullptr;
        if (T* existing = go->GetComponent<T>()) return existing;
        return go->AddComponent<T>();
    }

    /// AddMissingComponent on the object carrying `_comp`; null when `_comp` is null or destroyed.
    template <class T>
    static T* AddMissingComponent(engine::Component* _comp) {
        if (!_comp || !_comp->IsAlive()) return nullptr;
        return AddMissingComponent<T>(_comp->gameObject());
    }

    /// The T of the child `_target` of `_obj`: a direct child's name, or a path "a/b/c" through
    /// several levels. A plain name never matches a grandchild. Null when not found or without T.
    /// T may be engine::Transform.
    template <class T>
    static T* GetChildControl(engine::GameObject* _obj, const std::string& _target) {
        if (!_obj || !_obj->IsAlive()) return nullptr;
        return GetChildControl<T>(_obj->transform(), _target);
    }
    template <class T>
    static T* GetChildControl(engine::Transform* _obj, const std::string& _target) {
        if (!_obj || !_obj->IsAlive()) return nullptr;
        engine::Transform* child = _obj->Find(_target);
        if (!child) return nullptr;
        return child->gameObject()->GetComponent<T>();
    }

    /// Local position becomes (local x, `y`, local z).
    static void SetPosY(engine::Transform* trans, float y);
    /// Local position becomes (`x`, local y, local z).
    static void SetPosX(engine::Transform* trans, float x);
    /// Local Euler angles (degrees) become (local x, local y, `angle`).
    static void SetRotZ(engine::GameObject* go, float angle);
    /// Local scale becomes (`scale`, `scale`, `scale`).
    static void SetScale(engine::Transform* trans, float scale);
};
