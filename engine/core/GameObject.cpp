/*
 * Builds scene objects and carries their components through activation and destruction. A change
 * of active state first updates the cached hierarchy flags of the whole subtree and only then runs
 * hooks, so a hook that asks about another object in it sees the new state. Attach and
 * PropagateActive share the per-component flags m_awoken, m_onEnableCalled and m_started, which
 * keep Awake and OnEnable from running twice when the two overlap. Destruction is handed to the
 * scene.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, const std::string& name) : m_scene(&scene), m_name(name) {
    static const int transformTypeId = component_type::OfDynamicType(typeid(Transform));
    auto t = std::unique_ptr<Transform>(new Transform());
    t->m_owner = this;
    t->m_typeId = transformTypeId;
    m_transform = t.get();
    // The transform does not go through Attach and PropagateActive skips it, so it counts as
    // awoken from the start and gets no hooks.
    m_transform->m_awoken = true;
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return Scene::Current().CreateObject(name, parent);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= Layers::kCount) {
        Log::Error("ENGINE: layer " + std::to_string(layer) + " out of range on [" + m_name + "]");
        return;
    }
    if (layer != m_layer) scene().NoteLayerChange();
    m_layer = layer;
}

void GameObject::SetLayerByName(const std::string& name) {
    const int l = Layers::NameToLayer(name);
    if (l < 0) {
        Log::Error("ENGINE: unknown layer \"" + name + "\" on [" + m_name + "]");
        return;
    }
    if (l != m_layer) scene().NoteLayerChange();
    m_layer = l;
}

std::string GameObject::LayerName() const {
    return Layers::LayerToName(m_layer);
}

// Stopping when the flag is unchanged prunes the walk: descendants depend on this object only
// through that flag. An object switched on under an inactive parent computes false again, and
// nothing below it needs a visit.
void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = m_transform->Parent();
    const bool now = m_activeSelf && (!parent || parent->gameObject()->m_activeInHierarchy);
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    for (Transform* child : m_transform->Children())
        child->gameObject()->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || !IsAlive()) return;
    m_scene->NoteUiChange();
    const bool was = ActiveInHierarchy();
    m_activeSelf = active;
    RefreshActiveInHierarchy();
    const bool now = ActiveInHierarchy();
    // Hooks follow the effective state, not the object's own flag: activating a child of an
    // inactive parent runs none until the parent is activated. While the scene is constructing
    // they are held back too.
    if (was != now && !m_scene->Constructing()) PropagateActive(now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->m_owner = this;
    m_components.push_back(std::move(c));
    // Owner, list entry and registration are in place before Awake, so the hook can already find
    // its object and sibling components.
    m_scene->RegisterComponent(raw);
    if (m_scene->Constructing() || !ActiveInHierarchy()) return;
    raw->m_awoken = true;
    RunHookSafely(raw, "Awake", [](Component* x) { x->Awake(); });
    // Awake may have destroyed or disabled the component, deactivated the object, or toggled it so
    // that a nested PropagateActive already ran OnEnable; hence every condition is read again.
    if (raw->IsAlive() && raw->Enabled() && ActiveInHierarchy() && !raw->m_onEnableCalled) {
        raw->m_onEnableCalled = true;
        RunHookSafely(raw, "OnEnable", [](Component* x) { x->OnEnable(); });
        if (raw->IsAlive() && !raw->m_started) m_scene->QueueStart(raw);
    }
}

void GameObject::PropagateActive(bool active) {
    if (!IsAlive()) return;
    // Index loops: hooks may add components or children while we walk.
    for (size_t i = 0; i < m_components.size(); ++i) {
        Component* c = m_components[i].get();
        if (!c->IsAlive() || c == m_transform) continue;
        if (active) {
            if (!ActiveInHierarchy()) return;  // a hook deactivated us again
            if (!c->m_awoken) {
                c->m_awoken = true;
                RunHookSafely(c, "Awake", [](Component* x) { x->Awake(); });
            }
            if (c->IsAlive() && c->Enabled() && !c->m_onEnableCalled && ActiveInHierarchy()) {
                // Set before the hook runs, so a nested activation from inside OnEnable does not
                // call it a second time.
                c->m_onEnableCalled = true;
                RunHookSafely(c, "OnEnable", [](Component* x) { x->OnEnable(); });
                if (c->IsAlive() && !c->m_started) m_scene->QueueStart(c);
            }
        } else {
            if (c->m_onEnableCalled) {
                c->m_onEnableCalled = false;
                RunHookSafely(c, "OnDisable", [](Component* x) { x->OnDisable(); });
            }
            // Routines hosted by a component stop when its object is deactivated.
            if (auto* sched = &RoutineScheduler::Current()) sched->StopAll(c);
        }
    }
    // A copy, because hooks may reparent or add children and so change the list being walked.
    const std::vector<Transform*> children = m_transform->Children();
    for (Transform* child : children) {
        GameObject* go = child->gameObject();
        // A child whose own flag is off was inactive before and stays so, hence its subtree gets
        // no hooks.
        if (go->IsAlive() && go->m_activeSelf) go->PropagateActive(active);
    }
}

void Destroy(GameObject* go) {
    if (go && go->IsAlive()) go->scene().DestroyObject(go);
}

void Destroy(Component* c) {
    if (!c || !c->IsAlive() || !c->gameObject()) return;
    // An object cannot exist without its transform, so destroying the transform destroys the whole
    // object.
    if (c == c->gameObject()->transform()) {
        Destroy(c->gameObject());
        return;
    }
    c->gameObject()->scene().DestroyComponent(c);
}

void DontDestroyOnLoad(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    go->scene().KeepAcrossLoads(go->transform()->Root()->gameObject());
}

}  // namespace engine
