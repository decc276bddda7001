// SPDX-License-Identifier: MIT
// The six-line summary written after each working day.
#pragma once

// Writes the day's summary, stores the day's mean delay and mean idle time
// for the interval reports, and clears `idletime`.
void result();
