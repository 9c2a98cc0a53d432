#pragma once

// The run-wide object id counter shared by payments, fees and fee filters.
// Each call gives a new id, starting at 1; ids are never reused in a run and
// never written to a file.
int NextObjectId();
