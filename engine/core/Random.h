// The engine-wide random number generator. Every random pick of the game goes through it, so that
// seeding it once makes a run repeatable. The sequence for a seed is the same on every platform
// (a 64-bit Mersenne Twister with our own range reduction; no library distributions).
// It starts with a fixed seed, so headless runs are repeatable unless the program seeds it.
// Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    /// Restarts the sequence from `seed`.
    static void Seed(uint64_t seed);
    /// A uniformly random integer, `min` included, `max` excluded; `min` when `max` <= `min`.
    static int Range(int min, int max);
    /// A uniformly random float in [min, max] (either order).
    static float Range(float min, float max);
    /// A uniformly random float in [0, 1], both ends included.
    static float Value();
    /// The next raw 64-bit value of the sequence.
    static uint64_t Next();

    static constexpr uint64_t kDefaultSeed = 20240601u;
};

}  // namespace engine
