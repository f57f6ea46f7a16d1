// The scene: owns every live scene object, the list of root objects (in order), the roots kept
// across scene loads, and the per-frame bookkeeping of components (who still needs Start, what
// was destroyed this frame). One scene exists per Engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// The scene of the current Engine.
    static Scene& Current();

    GameObject* CreateObject(const std::string& name, Transform* parent);

    /// Root objects of the loaded scene, then the roots kept across loads.
    std::vector<GameObject*> Roots() const;
    const std::vector<Transform*>& SceneRoots() const { return m_roots; }
    const std::vector<Transform*>& KeptRoots() const { return m_keptRoots; }
    void KeepAcrossLoads(GameObject* go);
    bool IsKept(const GameObject* go) const;
    /// Destroys every root that is not kept across loads (the first half of a scene load).
    void UnloadSceneObjects();
    /// Name of the scene last loaded ("" before any).
    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    /// First active, enabled component of type T in the loaded scenes (roots in order, depth
    /// first, children in sibling order), or nullptr.
    template <class T>
    T* FindObjectOfType() const {
        for (GameObject* root : Roots()) {
            for (T* t : root->GetComponentsInChildren<T>(false))
                if (t->Enabled()) return t;
        }
        return nullptr;
    }
    /// Every live object whose name equals `name`, active or not, in hierarchy order.
    GameObject* FindByName(const std::string& name) const;

    // ---- construction (template instantiation) ----
    /// While constructing, added components get no hooks; EndConstruction runs Awake/OnEnable over
    /// the finished tree if it is active in the hierarchy.
    void BeginConstruction() { ++m_constructionDepth; }
    void EndConstruction(GameObject* root);
    bool Constructing() const { return m_constructionDepth > 0; }

    // ---- frame loop services (called by Engine) ----
    void RunFixedUpdates();
    void RunStartsAndUpdates();
    /// Releases the memory of everything destroyed since the last call.
    void ReleaseDestroyed();
    size_t ObjectCount() const { return m_objects.size(); }
    /// Goes up whenever any transform of the scene (or an ancestor's) changes: a cheap "did
    /// anything move" for caches of world placements.
    uint64_t TransformChanges() const { return m_transformChanges; }
    void NoteTransformChange() { ++m_transformChanges; }
    /// The same for the transforms the physics world reads (Transform::WatchForPhysics), and for
    /// layer changes of any object: the physics sync skips its walk while neither moved.
    uint64_t PhysicsTransformChanges() const { return m_physicsTransformChanges; }
    void NotePhysicsTransformChange() { ++m_physicsTransformChanges; }
    uint64_t LayerChanges() const { return m_layerChanges; }
    void NoteLayerChange() { ++m_layerChanges; }
    /// Goes up at every change the UI layout may read: an object made, destroyed, reparented,
    /// switched on or off, a component added, destroyed, enabled or disabled, and the rectangle
    /// and canvas settings (Component::NoteUiChange). While it stands still, a layout would place
    /// nothing anew. Moves of transforms are not among them: rectangles depend on sizes and
    /// anchors only, and a UI element moved directly keeps its place at the next layout, which
    /// reads the move whenever it comes (RectTransform::ApplyLayoutIn).
    uint64_t UiChanges() const { return m_uiChanges; }
    void NoteUiChange() { ++m_uiChanges; }
    /// Every live component, in creation order (entries may be null inside a frame).
    const std::vector<Component*>& AllComponents() const { return m_components; }

    // ---- bookkeeping used by GameObject / Component ----
    void RegisterComponent(Component* c);
    void QueueStart(Component* c) { m_startQueue.push_back(c); }
    void DestroyObject(GameObject* go);
    void DestroyComponent(Component* c);
    void DetachRoot(Transform* t);
    void AttachRoot(Transform* t);
    /// Called for every component right before it is marked destroyed (routines stop, systems
    /// drop it). Engine modules add listeners.
    std::vector<std::function<void(Component*)>> componentDestroyedListeners;

private:
    void DestroyRecursive(GameObject* go);
    void RetireComponent(Component* c);

    std::string m_name;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<std::unique_ptr<GameObject>> m_graveyard;
    std::vector<GameObject*> m_objectsWithDeadComponents;
    std::vector<Transform*> m_roots;
    std::vector<Transform*> m_keptRoots;
    std::vector<Component*> m_components;
    // The components whose Update (FixedUpdate) may do something, in creation order: every
    // started component but the transforms, less those whose hook turned out to be the base one.
    // A component joins them when it starts: the many that sit on inactive objects and never
    // start cost the frames nothing.
    std::vector<Component*> m_updaters;
    std::vector<Component*> m_fixedUpdaters;
    std::vector<Component*> m_startQueue;
    uint64_t m_componentsMade = 0;
    int m_constructionDepth = 0;
    uint64_t m_transformChanges = 0;
    uint64_t m_physicsTransformChanges = 0;
    uint64_t m_layerChanges = 0;
    uint64_t m_uiChanges = 0;
    bool m_componentsDirty = false;
};

}  // namespace engine
