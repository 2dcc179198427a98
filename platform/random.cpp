// Random numbers: xoshiro256** seeded through splitmix64. Values have the
// 24-bit resolution of a single-precision number.
#include <array>
#include <bit>
#include <cstring>
#include <mutex>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

using RANDOMSTATE = std::array<uint64_t, 4>;

constexpr RANDOMSTATE SeedState(uint64_t x) {
    RANDOMSTATE state{};
    for (uint64_t& word : state) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
    return state;
}

constexpr uint64_t START_SEED = 0x566F726E2E726E64ull;
// Constant-initialised, so the sequence is ready before any other code runs.
constinit RANDOMSTATE STATE = SeedState(START_SEED);

uint64_t Next() {
    const uint64_t result = std::rotl(STATE[1] * 5, 7) * 9;
    const uint64_t t = STATE[1] << 17;
    STATE[2] ^= STATE[0];
    STATE[3] ^= STATE[1];
    STATE[1] ^= STATE[2];
    STATE[0] ^= STATE[3];
    STATE[2] ^= t;
    STATE[3] = std::rotl(STATE[3], 45);
    return result;
}

}  // namespace

// An evaluation beside the program thread draws from the same sequence.
std::mutex STATELOCK;

namespace {

double ToUnit(uint64_t bits) { return double(bits >> 40) * 0x1.0p-24; }

}  // namespace

double NextRandom() {
    std::lock_guard<std::mutex> lock(STATELOCK);
    return ToUnit(Next());
}

void NextRandoms(double* out, size_t count) {
    std::lock_guard<std::mutex> lock(STATELOCK);
    for (size_t k = 0; k < count; k++) out[k] = ToUnit(Next());
}

void SeedRandom(double seed) {
    if (seed == 0) seed = 0;  // -0 seeds like 0
    uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    std::lock_guard<std::mutex> lock(STATELOCK);
    STATE = SeedState(bits);
}

void ResetRandom() {
    std::lock_guard<std::mutex> lock(STATELOCK);
    STATE = SeedState(START_SEED);
}
