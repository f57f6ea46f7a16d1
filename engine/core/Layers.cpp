/*
 * Maps layer names to indices and back through a table of 32 strings that belongs to the current
 * engine's run state. Each engine therefore has its own names, and a lookup that reaches the table
 * needs a current engine on the calling thread, since Engine::Get throws without one.
 */
#include "engine/core/Layers.h"

#include <array>

#include "engine/core/Engine.h"

namespace engine {
namespace {
void SetBuiltIns(std::array<std::string, Layers::kCount>& n) {
    for (auto& s : n)
        s.clear();
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

/// The layer names of one run (the physics settings define the game's own).
struct LayerNames {
    std::array<std::string, Layers::kCount> names;
    LayerNames() { SetBuiltIns(names); }
};

std::array<std::string, Layers::kCount>& Names() {
    return Engine::Get().RunState<LayerNames>().names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them, index 3 by default.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return "";
    return Names()[static_cast<size_t>(layer)];
}

void Layers::Define(int layer, const std::string& name) {
    if (layer < 0 || layer >= kCount) return;
    Names()[static_cast<size_t>(layer)] = name;
}

void Layers::ResetToDefaults() {
    SetBuiltIns(Names());
}

uint32_t Layers::GetMask(std::initializer_list<std::string> names) {
    uint32_t mask = 0;
    for (const auto& name : names) {
        const int l = NameToLayer(name);
        // Layer i becomes bit i: "Default" and "UI" give 1 | 32 = 33. The unsigned 1u keeps the
        // shift valid for layer 31.
        if (l >= 0) mask |= 1u << l;
    }
    return mask;
}

}  // namespace engine
