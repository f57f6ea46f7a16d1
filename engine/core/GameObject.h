// Scene objects: a name, a tag, a layer, an active flag, one Transform and any number of
// components. Objects live in the engine's scene; the hierarchy (parent and children) is kept by
// their transforms. Destroying an object destroys its children and components with it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
public:
    /// A new active object in the current scene, under `parent` (nullptr: a scene root).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& Tag() const { return m_tag; }
    void SetTag(const std::string& tag) { m_tag = tag; }
    bool CompareTag(const std::string& tag) const { return m_tag == tag; }

    /// Layer index, 0..31 (0 is the default layer).
    int Layer() const { return m_layer; }
    void SetLayer(int layer);
    /// Sets the layer by its name; an unknown name is logged and leaves the layer unchanged.
    void SetLayerByName(const std::string& name);
    std::string LayerName() const;

    bool ActiveSelf() const { return m_activeSelf; }
    /// Alive, and this object and every ancestor active (kept as a flag, updated whenever an
    /// object's active flag or parent changes, so that asking costs nothing).
    bool ActiveInHierarchy() const { return m_activeInHierarchy && IsAlive(); }
    void SetActive(bool active);

    Transform* transform() const { return m_transform; }
    Scene& scene() const { return *m_scene; }

    // ---- components ----
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static const int typeId = component_type::OfDynamicType(typeid(T));
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->m_typeId = typeId;
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already constructed component (used by the template loader's registry).
    Component* AddComponentInstance(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        raw->m_typeId = component_type::OfDynamicType(typeid(*raw));
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : m_components)
            if (c->IsAlive())
                if (T* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : m_components)
            if (c->IsAlive())
                if (T* t = c->template As<T>()) out.push_back(t);
        return out;
    }
    /// First T on this object or a descendant (depth first, children in sibling order).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : m_transform->Children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = m_transform; t; t = t->Parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    ~GameObject() override;

private:
    friend class Scene;
    friend class Component;
    friend class Transform;
    GameObject(Scene& scene, const std::string& name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* child : m_transform->Children())
            child->gameObject()->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    /// Sets the hierarchy flag of this subtree from the active flags and the parent's flag.
    void RefreshActiveInHierarchy();
    /// Runs activation or deactivation hooks over this subtree after its effective state changed.
    void PropagateActive(bool active);

    Scene* m_scene;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;  // m_activeSelf and the parent's m_activeInHierarchy
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
};

/// Destroys an object (with its children and components) or one component. The target reads as
/// gone at once; memory is released at the end of the frame. Destroying twice does nothing.
void Destroy(GameObject* go);
void Destroy(Component* c);
/// Keeps a root object (or the root of the given object) across scene loads.
void DontDestroyOnLoad(GameObject* go);

}  // namespace engine
