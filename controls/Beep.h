#pragma once

#include <functional>

// The default beep, replaceable in tests (which count beeps instead).
namespace Beep {

void Default();

// Installs `beep`; an empty function restores the system beep.
void Set(std::function<void()> beep);

} // namespace Beep
