// The floating-point rules every computing file of the model relies on.
//
// The report prints float results to six digits, and a few of them sit
// close enough to a rounding boundary that the exact IEEE operations
// matter: each store rounds to float, the arithmetic between two stores
// is double (or wider), nothing is fused, reordered or approximated.
// Fast-math breaks all of that, so a build that asks for it stops here.
// (The build also compiles every file with contraction off; see
// CMakeLists.txt.) Every file that computes includes this header through
// model_state.h.
#pragma once

#if defined(__FAST_MATH__)
#error "barbershop prints exact float results; build it without -ffast-math"
#endif

#if defined(_M_FP_FAST)
#error "barbershop prints exact float results; build it without /fp:fast"
#endif
