// Layer names. Index 0 is "Default"; the physics settings file names the others. Layer masks
// are 32-bit sets of layer indices.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    /// Index of the named layer, or -1.
    static int NameToLayer(const std::string& name);
    /// Name of a layer ("" when unnamed or out of range).
    static std::string LayerToName(int layer);
    /// Names a layer; replaces an earlier name of that index.
    static void Define(int layer, const std::string& name);
    /// Forgets every name but the built-in ones.
    static void ResetToDefaults();
    /// Mask of the named layers; unknown names are skipped.
    static uint32_t GetMask(std::initializer_list<std::string> names);
};

}  // namespace engine
