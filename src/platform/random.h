#pragma once
// Random integers from a 15-bit generator (0 to 32767), seeded from the millisecond clock.

namespace platform {

// Seeds the generator from the millisecond clock.
void SeedRandom();
// Seeds the generator with a fixed value (tests).
void SeedRandom(unsigned int seed);
// low + g mod (high - low + 1), where g is the generator's next number; bounds given the wrong way round are
// taken in order.
int RandomInteger(int low, int high);

}  // namespace platform
