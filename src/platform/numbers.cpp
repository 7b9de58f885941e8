/*
 * Gives the program's real remainder through std::fmod, so Modulo(-7, 3) is -1.
 */
#include "platform/numbers.h"

#include <cmath>

namespace platform {

double Modulo(double a, double b) {
    return std::fmod(a, b);
}

}  // namespace platform
