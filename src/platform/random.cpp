#include "platform/random.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace platform {
namespace {

// The classic linear congruential generator of the C run time, whose outputs are 15 bits wide.
std::uint32_t g_state = 1;

int NextRandom() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

}  // namespace

void SeedRandom() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    SeedRandom(static_cast<unsigned int>(ms.count()));
}

void SeedRandom(unsigned int seed) {
    g_state = seed;
}

int RandomInteger(int low, int high) {
    if (low > high) std::swap(low, high);
    const long long span = static_cast<long long>(high) - low + 1;
    return static_cast<int>(low + NextRandom() % span);
}

}  // namespace platform
