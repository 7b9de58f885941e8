#pragma once
// Arithmetic helpers the program's routines use on reals.

namespace platform {

// The remainder of a divided by b, with the sign of a (NaN when b is 0).
double Modulo(double a, double b);

}  // namespace platform
