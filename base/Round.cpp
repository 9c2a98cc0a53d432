/*
 * std::nearbyint rounds in the current floating-point mode. NaN gives 0, and results beyond the
 * int range are clamped before the cast, which would otherwise be undefined.
 */
#include "Round.h"

#include <cmath>
#include <limits>

int Round(double value)
{
    const double rounded = std::nearbyint(value); // the default mode: to nearest, ties to even
    if (std::isnan(rounded))
        return 0;
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}
