/*
 * Spawns, moves and retires the cubes of a burst. Play refills the particle list from the random
 * generator, Simulate ages and moves the particles and erases the expired ones, and Update runs
 * Simulate and then an optional repeat timer. RenderSystem reads the list through IsPlaying and
 * Particles, finding each instance in the InstanceList it joins on construction and leaves on
 * destruction.
 */
#include "engine/render/ParticleBurst.h"

#include <cmath>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

REGISTER_COMPONENT(ParticleBurst);

namespace {
// A seed from the frame number and the place, so that a replayed run bursts exactly alike while
// bursts at different places and times differ.
uint32_t SeedFor(uint64_t frame, const Vec3& p) {
    // FNV-1a constants, applied to whole 32-bit words. Coordinates are rounded to thousandths, so
    // 1.2341 and 1.2344 both mix in 1234.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        h ^= v;
        h *= 16777619u;
    };
    mix(static_cast<uint32_t>(frame));
    mix(static_cast<uint32_t>(frame >> 32));
    for (int i = 0; i < 3; ++i)
        mix(static_cast<uint32_t>(std::lround(p[i] * 1000.0f)));
    return h;
}
}  // namespace

ParticleBurst::ParticleBurst() {
    InstanceList<ParticleBurst>::Add(this);
}
ParticleBurst::~ParticleBurst() {
    InstanceList<ParticleBurst>::Remove(this);
}

void ParticleBurst::Play() {
    m_particles.clear();
    m_sincePlay = 0;
    const Vec3 origin = transform() ? transform()->Position() : Vec3(0);
    // A seed from LoadFields is set once and left alone here, so successive bursts carry on one
    // sequence.
    if (!m_fixedSeed) m_rng.seed(SeedFor(Time::FrameCount(), origin));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    m_particles.reserve(static_cast<size_t>(m_count));
    for (int i = 0; i < m_count; ++i) {
        // Uniform direction on the sphere.
        const float z = unit(m_rng) * 2.0f - 1.0f;
        const float a = unit(m_rng) * 2.0f * glm::pi<float>();
        // Rounding could push the difference just below zero, and the root would then be NaN.
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const Vec3 dir(r * std::cos(a), z, r * std::sin(a));
        Particle p;
        p.position = origin;
        // Between 45% and 100% of the speed: 3.0 gives 1.35 to 3.0.
        p.velocity = dir * m_speed * (0.45f + 0.55f * unit(m_rng));
        p.rotation = QuatFromEuler(Vec3(unit(m_rng), unit(m_rng), unit(m_rng)) * 360.0f);
        const Vec3 axis(unit(m_rng) - 0.5f, unit(m_rng) - 0.5f, unit(m_rng) - 0.5f);
        // A near-zero axis has no direction to normalise, so y stands in.
        p.spinAxis = ApproxZero(axis) ? Vec3(0, 1, 0) : glm::normalize(axis);
        p.spinSpeed = 180.0f + 540.0f * unit(m_rng);
        p.age = 0;
        p.lifetime = m_lifetime * (0.6f + 0.4f * unit(m_rng));
        p.size = m_size * (0.6f + 0.4f * unit(m_rng));
        m_particles.push_back(p);
    }
}

void ParticleBurst::Stop() {
    m_particles.clear();
}

void ParticleBurst::OnEnable() {
    if (m_playOnEnable) Play();
}

void ParticleBurst::Update() {
    const float dt = Time::DeltaTime();
    Simulate(dt);
    if (m_repeatEvery > 0) {
        m_sincePlay += dt;
        // Play resets m_sincePlay; coming after Simulate, it leaves the new particles at age 0
        // this frame.
        if (m_sincePlay >= m_repeatEvery) Play();
    }
}

void ParticleBurst::Simulate(float dt) {
    if (dt <= 0 || m_particles.empty()) return;
    for (Particle& p : m_particles) {
        p.age += dt;
        p.velocity.y -= m_gravity * dt;
        p.position += p.velocity * dt;
        // Renormalising keeps rounding errors from building up in the quaternion over many steps.
        p.rotation = glm::normalize(glm::angleAxis(glm::radians(p.spinSpeed * dt), p.spinAxis) * p.rotation);
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleBurst::LoadFields(const TemplateFields& f) {
    SetCount(f.GetInt("count", m_count));
    m_color = f.GetColor("color", m_color);
    SetSpeed(f.GetFloat("speed", m_speed));
    SetLifetime(f.GetFloat("lifetime", m_lifetime));
    SetGravity(f.GetFloat("gravity", m_gravity));
    SetSize(f.GetFloat("size", m_size));
    m_playOnEnable = f.GetBool("playOnEnable", m_playOnEnable);
    SetRepeatEvery(f.GetFloat("repeatEvery", m_repeatEvery));
    if (f.Has("seed")) {
        m_rng.seed(static_cast<uint32_t>(f.GetInt("seed", 0)));
        m_fixedSeed = true;
    }
}

}  // namespace engine
