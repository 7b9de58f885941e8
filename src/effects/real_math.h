#pragma once
// The effects' arithmetic: every quantity is a real (double); it becomes an integer only where it is stored
// as one or passed as a position, size, count, zoom or angle, and there it is truncated toward zero.
// Comparisons in which a side is a computed real allow a tolerance of 1e-7 on the difference.
#include <cmath>
#include <limits>

namespace effects {

inline constexpr double kRealTolerance = 1e-7;

// Truncation toward zero, saturated at the ends of the int range: trunc(-0.45) is 0.
inline int Trunc(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

inline bool RealGreater(double left, double right) {
    return left - right > kRealTolerance;
}
inline bool RealLess(double left, double right) {
    return left - right < -kRealTolerance;
}

}  // namespace effects
