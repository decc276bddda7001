// SPDX-License-Identifier: MIT
// A finished day's six measures, read from the model's customer table.
#pragma once

#include "study/measures.h"

// The values of the day whose customers have just been generated: rows 1
// to customerid - 1 of the customer table. Minutes queued are start of
// service - arrival (0 for a customer who did not wait, where the printed
// waiting column says 1); the day's span for the time averages runs from
// opening to the last end of service.
DayValues finished_day_values();
