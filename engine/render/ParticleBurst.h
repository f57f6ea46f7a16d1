// A one-off burst of small tumbling cubes for effects (a slice, a hit): `count` particles leave
// the object's position in random directions at up to `speed`, fall with `gravity` (units/s²),
// shrink from `size` to nothing over up to `lifetime` seconds, and are drawn lit in `color`.
// A burst plays when it becomes enabled (unless playOnEnable is off) and on Play(); it is
// simulated on the frame clock (scaled time) in its per-frame hook, headless too, and particles
// move in world space (they stay behind when the object moves). The random spread is seeded from
// the frame number and the place (or from "seed"), so a replayed run bursts exactly alike.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/InstanceList.h"

namespace engine {

class ParticleBurst final : public Component {
public:
    DECLARE_COMPONENT(ParticleBurst)
    ParticleBurst();
    ~ParticleBurst() override;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        Quat rotation;
        Vec3 spinAxis;
        float spinSpeed;  // degrees per second
        float age;
        float lifetime;
        float size;  // at birth
        /// Edge length now (shrinks linearly to 0 over its lifetime).
        float CurrentSize() const {
            return lifetime > 0 ? size * std::max(0.0f, 1.0f - age / lifetime) : 0.0f;
        }
    };

    /// Starts a new burst at the object's position (a running one is replaced).
    void Play();
    /// Removes every particle.
    void Stop();
    /// Whether some particle is still alive.
    bool IsPlaying() const { return !m_particles.empty(); }
    const std::vector<Particle>& Particles() const { return m_particles; }

    int Count() const { return m_count; }
    void SetCount(int n) { m_count = std::clamp(n, 0, 10000); }
    Color GetColor() const { return m_color; }
    void SetColor(const Color& c) { m_color = c; }
    float Speed() const { return m_speed; }
    void SetSpeed(float s) { m_speed = std::max(0.0f, s); }
    float Lifetime() const { return m_lifetime; }
    void SetLifetime(float s) { m_lifetime = std::max(0.0f, s); }
    float Gravity() const { return m_gravity; }
    void SetGravity(float g) { m_gravity = g; }
    float Size() const { return m_size; }
    void SetSize(float s) { m_size = std::max(0.0f, s); }
    /// Seconds between automatic replays (0: plays once), for showcase scenes.
    float RepeatEvery() const { return m_repeatEvery; }
    void SetRepeatEvery(float s) { m_repeatEvery = std::max(0.0f, s); }
    bool PlayOnEnable() const { return m_playOnEnable; }
    void SetPlayOnEnable(bool on) { m_playOnEnable = on; }

    void OnEnable() override;
    void Update() override;
    /// Advances the particles by `dt` seconds (the per-frame hook calls it with the frame's
    /// scaled delta).
    void Simulate(float dt);
    /// Reads "count", "color", "speed", "lifetime", "gravity", "size", "playOnEnable", "seed",
    /// "repeatEvery".
    void LoadFields(const TemplateFields& fields) override;

    static const std::vector<ParticleBurst*>& All() { return InstanceList<ParticleBurst>::All(); }

private:
    int m_count = 16;
    Color m_color{1, 0.8f, 0.2f, 1};
    float m_speed = 3.0f;
    float m_lifetime = 0.4f;
    float m_gravity = 9.8f;
    float m_size = 0.15f;
    bool m_playOnEnable = true;
    float m_repeatEvery = 0;
    float m_sincePlay = 0;
    std::mt19937 m_rng;
    bool m_fixedSeed = false;
    std::vector<Particle> m_particles;
};

}  // namespace engine
