#include "game/core/GameRandom.h"

#include <random>
#include <utility>

namespace {

struct State {
    uint32_t seed = GameRandom::kDefaultSeed;
    std::mt19937 engine{GameRandom::kDefaultSeed};
    bool drawn = false;  ///< numbers were drawn since the seed
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void GameRandom::seed(uint32_t seed) {
    state().seed = seed;
    state().engine.seed(seed);
    state().drawn = false;
}

void GameRandom::beginRun() {
    if (state().drawn) seed(static_cast<uint32_t>(state().engine()));
}

uint32_t GameRandom::getSeed() {
    return state().seed;
}

int GameRandom::next(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;  // 1 .. 2^32
    if (span > 0xffffffffull) {
        state().drawn = true;
        return static_cast<int>(state().engine());
    }
    // Rejection sampling: draws above the largest multiple of span are redrawn,
    // so every value of the range is equally likely.
    const uint64_t limit = (0x100000000ull / span) * span;
    uint64_t draw = 0;
    state().drawn = true;
    do {
        draw = state().engine();
    } while (draw >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(draw % span));
}

float GameRandom::nextFloat() {
    state().drawn = true;
    // The top 24 bits give every float of [0, 1) on a 2^-24 grid.
    return static_cast<float>(state().engine() >> 8) * (1.0f / 16777216.0f);
}
