/*
 * Sets up what a game run needs before its first frame: the physics settings, four frame systems
 * and the function that finds the object under the pointer. The settings are loaded before the
 * physics world is constructed, and the systems are added in the order they depend on.
 */
#include "engine/platform/StandardSystems.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
// Length of the picking ray in world units; colliders further away are not picked.
constexpr float kPickDistance = 1000.0f;
}

void InstallWorldPicker() {
    Input::SetWorldPicker([](const Vec2& screen) -> GameObject* {
        // The camera is looked up on each pick, so a change of main camera needs no new
        // installation.
        Camera* cam = Camera::Main();
        if (!cam) return nullptr;
        const Ray ray = cam->ScreenPointToRay(screen);
        Collider* hit = Physics::PickObject(ray.origin, ray.direction, kPickDistance);
        return hit ? hit->gameObject() : nullptr;
    });
}

void InstallStandardSystems(Engine& eng, const std::string& assetsDir) {
    const std::string root = assetsDir.empty() ? eng.config().assetsDir : assetsDir;
    // A missing or broken settings file is logged by Load and gives the built-in layer names.
    PhysicsSettings::Load((std::filesystem::path(root) / "settings" / "physics.json").string());
    eng.AddSystem(std::make_unique<PhysicsWorld>());
    eng.AddSystem(std::make_unique<TweenSystem>());
    eng.AddSystem(std::make_unique<UiSystem>());
    eng.AddSystem(std::make_unique<InputSystem>());
    InstallWorldPicker();
}

}  // namespace engine
