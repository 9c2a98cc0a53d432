#pragma once

// Whether a window system can be reached. Qt ends the process with a core
// dump when no platform plugin starts, so a program with windows asks this
// before it makes its application object: a chosen platform
// (QT_QPA_PLATFORM) is trusted, else an X or Wayland display must be named.
bool HasDisplay();
