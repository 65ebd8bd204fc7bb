#pragma once
// The one random source of the game. Every random draw of a run goes through
// it, so a run is reproduced by its seed (plus the player's inputs).
//
// Mersenne twister (mt19937, fully specified by the standard) with our own
// range reduction, so the same seed gives the same draws with any standard
// library. Main thread only. Until seed() is called the generator starts from
// the fixed default seed kDefaultSeed.

#include <cstdint>

class GameRandom {
public:
    static constexpr uint32_t kDefaultSeed = 5489u;

    /// Restarts the sequence from `seed`.
    static void seed(uint32_t seed);
    /// The seed of the current sequence.
    static uint32_t getSeed();
    /// A run starts: it plays a sequence of its own, so that its seed alone
    /// reproduces it. When numbers were drawn since the last seed() (menus
    /// before the run), a new seed is drawn from the sequence and taken;
    /// otherwise (the run was seeded for it) the sequence stays as it is.
    static void beginRun();
    /// A uniformly drawn integer in [lo, hi], both inclusive (the bounds are
    /// swapped when lo > hi).
    static int next(int lo, int hi);
    /// A uniformly drawn float in [0, 1).
    static float nextFloat();
};
