#include "engine/physics/PhysicsSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kLayers = Layers::kCount;
constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr int kDefaultSolverIterations = 10;  // Bullet's own
constexpr int kMaxSolverIterations = 100;
// Bullet puts a body to sleep once it has been slow for 2 s; a shorter wait is all a setting can
// ask for (the world hurries slow bodies to sleep, it cannot hold them awake past Bullet's rule).
constexpr float kDefaultSleepAfter = 2.0f;
constexpr float kMinSleepAfter = 0.05f;

struct State {
    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = kDefaultSolverIterations;
    float sleepAfter = kDefaultSleepAfter;
    std::array<uint32_t, kLayers> masks{};
    uint64_t revision = 1;
    State() { masks.fill(kAll); }
};

State& S() {
    return Engine::Get().RunState<State>();
}

// The layer names the game's templates use; they stand in when the settings file is missing or
// unreadable, so that a broken file still leaves a playable (if unfiltered) world.
struct BuiltInLayer {
    int index;
    const char* name;
};
constexpr BuiltInLayer kBuiltInLayers[] = {
    {8, "Wall"},    {9, "Prepare"}, {10, "KnifeBody"}, {11, "Sliced"}, {12, "Fruit"},   {13, "Obstacle"},
    {14, "Sunken"}, {15, "Player"}, {16, "Ground"},    {17, "Dot"},    {18, "Scenery"}, {19, "Piece"},
};

void ApplyDefaults() {
    Layers::ResetToDefaults();
    for (const auto& l : kBuiltInLayers)
        Layers::Define(l.index, l.name);
    State& s = S();
    s.gravity = Vec3(0, -9.81f, 0);
    s.solverIterations = kDefaultSolverIterations;
    s.sleepAfter = kDefaultSleepAfter;
    s.masks.fill(kAll);
    ++s.revision;
}

bool ReadVec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!j[i].is_number()) return false;
    out = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    return true;
}

}  // namespace

void PhysicsSettings::ResetToDefaults() {
    ApplyDefaults();
}

bool PhysicsSettings::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("PHYSICS: [" + path +
                   "] not found; using the built-in settings (every layer meets every layer)");
        ApplyDefaults();
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return LoadFromText(buf.str(), path);
}

bool PhysicsSettings::LoadFromText(const std::string& text, const std::string& src) {
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("PHYSICS: [" + src + "] is not a JSON object; using the built-in settings");
        ApplyDefaults();
        return false;
    }
    bool clean = true;
    auto warn = [&](const std::string& what) {
        Log::Warning("PHYSICS: [" + src + "] " + what);
        clean = false;
    };

    State next;
    // Gravity.
    if (root.contains("gravity")) {
        Vec3 g;
        if (ReadVec3(root["gravity"], g))
            next.gravity = g;
        else
            warn("\"gravity\" must be [x, y, z]; using (0, -9.81, 0)");
    }

    if (root.contains("solverIterations")) {
        const auto& n = root["solverIterations"];
        if (n.is_number_integer() && n.get<long long>() >= 1 && n.get<long long>() <= kMaxSolverIterations)
            next.solverIterations = n.get<int>();
        else
            warn("\"solverIterations\" must be a whole number from 1 to " +
                 std::to_string(kMaxSolverIterations) + "; using " +
                 std::to_string(kDefaultSolverIterations));
    }

    if (root.contains("sleepAfter")) {
        const auto& n = root["sleepAfter"];
        if (n.is_number() && n.get<double>() >= kMinSleepAfter && n.get<double>() <= kDefaultSleepAfter)
            next.sleepAfter = n.get<float>();
        else
            warn("\"sleepAfter\" must be a number of seconds from 0.05 to 2; using 2");
    }

    // Layer names: start from the engine's own names, then the file's.
    Layers::ResetToDefaults();
    if (root.contains("layers")) {
        const auto& layers = root["layers"];
        if (!layers.is_object()) {
            warn("\"layers\" must be an object of index -> name");
        } else {
            for (auto it = layers.begin(); it != layers.end(); ++it) {
                int index = -1;
                try {
                    size_t used = 0;
                    index = std::stoi(it.key(), &used);
                    if (used != it.key().size()) index = -1;
                } catch (...) {
                    index = -1;
                }
                if (index < 0 || index >= kLayers) {
                    warn("layers: \"" + it.key() + "\" is not a layer index 0.." +
                         std::to_string(kLayers - 1));
                    continue;
                }
                if (!it.value().is_string() || it.value().get<std::string>().empty()) {
                    warn("layers: \"" + it.key() + "\" needs a non-empty name");
                    continue;
                }
                const std::string name = it.value().get<std::string>();
                const int existing = Layers::NameToLayer(name);
                if (existing >= 0 && existing != index) {
                    warn("layers: \"" + name + "\" is already layer " + std::to_string(existing) + "; \"" +
                         it.key() + "\" skipped");
                    continue;
                }
                Layers::Define(index, name);
            }
        }
    }

    // Collision table.
    std::array<uint32_t, kLayers> rows{};
    std::array<bool, kLayers> hasRow{};
    if (root.contains("collisions")) {
        const auto& table = root["collisions"];
        if (!table.is_object()) {
            warn("\"collisions\" must be an object of layer name -> list of layer names");
        } else {
            for (auto it = table.begin(); it != table.end(); ++it) {
                const int layer = Layers::NameToLayer(it.key());
                if (layer < 0) {
                    warn("collisions: unknown layer \"" + it.key() + "\"");
                    continue;
                }
                const auto& v = it.value();
                uint32_t mask = 0;
                if (v.is_string() && v.get<std::string>() == "*") {
                    mask = kAll;
                } else if (v.is_array()) {
                    for (const auto& e : v) {
                        if (!e.is_string()) {
                            warn("collisions: \"" + it.key() + "\" lists a value that is not a layer name");
                            continue;
                        }
                        const std::string other = e.get<std::string>();
                        if (other == "*") {
                            mask = kAll;
                            continue;
                        }
                        const int o = Layers::NameToLayer(other);
                        if (o < 0) {
                            warn("collisions: \"" + it.key() + "\" lists unknown layer \"" + other + "\"");
                            continue;
                        }
                        mask |= 1u << o;
                    }
                } else {
                    warn("collisions: \"" + it.key() + "\" must be a list of layer names or \"*\"");
                    continue;
                }
                rows[static_cast<size_t>(layer)] = mask;
                hasRow[static_cast<size_t>(layer)] = true;
            }
        }
    }
    for (int a = 0; a < kLayers; ++a) {
        uint32_t m = 0;
        for (int b = 0; b < kLayers; ++b) {
            const bool aMeets = !hasRow[static_cast<size_t>(a)] || (rows[static_cast<size_t>(a)] >> b & 1u);
            const bool bMeets = !hasRow[static_cast<size_t>(b)] || (rows[static_cast<size_t>(b)] >> a & 1u);
            if (aMeets && bMeets) m |= 1u << b;
        }
        next.masks[static_cast<size_t>(a)] = m;
    }

    State& s = S();
    next.revision = s.revision + 1;
    s = next;
    return clean;
}

Vec3 PhysicsSettings::Gravity() {
    return S().gravity;
}

void PhysicsSettings::SetGravity(const Vec3& g) {
    S().gravity = g;
    ++S().revision;
}

int PhysicsSettings::SolverIterations() {
    return S().solverIterations;
}

float PhysicsSettings::SleepAfter() {
    return S().sleepAfter;
}

bool PhysicsSettings::LayersCollide(int a, int b) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return false;
    return (S().masks[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayers || b < 0 || b >= kLayers) return;
    auto& m = S().masks;
    if (collide) {
        m[static_cast<size_t>(a)] |= 1u << b;
        m[static_cast<size_t>(b)] |= 1u << a;
    } else {
        m[static_cast<size_t>(a)] &= ~(1u << b);
        m[static_cast<size_t>(b)] &= ~(1u << a);
    }
    ++S().revision;
}

uint32_t PhysicsSettings::CollisionMask(int layer) {
    if (layer < 0 || layer >= kLayers) return 0;
    return S().masks[static_cast<size_t>(layer)];
}

uint64_t PhysicsSettings::Revision() {
    return S().revision;
}

}  // namespace engine
