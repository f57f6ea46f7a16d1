#include "engine/core/Random.h"

#include <random>

#include "engine/core/Engine.h"

namespace engine {
namespace {
struct Generator64 {
    std::mt19937_64 gen{Random::kDefaultSeed};
};

/// The current engine's generator: every run starts from the default seed.
std::mt19937_64& Generator() {
    return Engine::Get().RunState<Generator64>().gen;
}

/// Uniform in [0, bound) without modulo bias (rejection of the short top slice).
uint64_t Below(uint64_t bound) {
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t v;
    do {
        v = Generator()();
    } while (v >= limit);
    return v % bound;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Generator().seed(seed);
}

uint64_t Random::Next() {
    return Generator()();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(span)));
}

float Random::Value() {
    // 2^24 + 1 equally likely steps, so both 0 and 1 can come out (a float holds each exactly).
    constexpr uint64_t kSteps = 1u << 24;
    return static_cast<float>(Below(kSteps + 1)) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

}  // namespace engine
