#pragma once

// Registers the standard widget classes in the process's class table of
// translated properties (TRegStringList::Instance()). Safe to call more than
// once: only the first call registers. Every translatable form calls it, so a
// window is never translated against an empty table.
void RegisterStandardClasses();
