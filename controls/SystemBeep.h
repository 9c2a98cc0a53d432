#pragma once

#include <functional>

// The system's warning beep (a refused key, an incomplete entry). Tests
// install a handler that counts the beeps instead of sounding them.
void SystemBeep();

// Installs `handler` in place of the real beep; an empty function restores it.
void SetSystemBeepHandler(std::function<void()> handler);
