// SPDX-License-Identifier: MIT
// The barber's idle time per customer, written as a share.
//
// The day summary and the idle-share interval report both write idle
// minutes per customer divided by 100: a division, not a multiplication,
// so the text is that of the float nearest the quotient.
#pragma once

#include "model/float_rules.h"
#include "model/model_constants.h"

// The written share of `minutes`, rounded to float like every stored value.
inline float idle_share(float minutes) {
    return round_to_float(widen(minutes) / widen(IDLE_DIVISOR));
}
