#pragma once

// The nearest integer to `value`, halves to the even neighbour (2.5 gives 2,
// 3.5 gives 4), as the class library rounds; qRound rounds halves away from
// zero, which would make column widths and row counts differ by one.
// A value outside the int range is clamped to it.
int Round(double value);
