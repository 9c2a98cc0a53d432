#pragma once

#include <functional>

// The end of a program while it waits: a logout's signal makes the programs
// end every event loop (QCoreApplication::exit), the nested one that a
// command waits in too.
namespace ProgramEnd {

// Runs `work` inside the application's event loop, as a program runs a
// command, and ends every event loop as the programs do at a logout once
// `ready` answers true (asked every few milliseconds while `work` waits).
// Returns when `work` has returned; loops run again afterwards.
void RunEndedDuring(const std::function<void()> &work, const std::function<bool()> &ready);

} // namespace ProgramEnd
