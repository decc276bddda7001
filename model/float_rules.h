// SPDX-License-Identifier: MIT
// The floating-point rules every computing file of the model relies on.
//
// The report prints float results, and every build must print the same
// digits, so the model keeps to the exact IEEE operations: each store
// rounds to float, the arithmetic between two stores is double (or
// wider), nothing is fused, reordered or approximated.
// Fast-math breaks all of that, so a build that asks for it stops here.
// (The build also compiles every file with contraction off; see
// CMakeLists.txt.) Every file that computes includes this header through
// model_state.h.
//
// It also names the two conversions between a stored float and working
// precision, so that every rounding to float can be seen where it happens.
#pragma once

#if defined(__FAST_MATH__)
#error "barbershop prints exact float results; build it without -ffast-math"
#endif

#if defined(_M_FP_FAST)
#error "barbershop prints exact float results; build it without /fp:fast"
#endif

// A stored float at working precision (exact).
constexpr double widen(float value) {
    return static_cast<double>(value);
}

// A working-precision result as it is stored: rounded to the nearest float.
constexpr float round_to_float(double value) {
    return static_cast<float>(value);
}
