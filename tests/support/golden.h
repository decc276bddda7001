// SPDX-License-Identifier: MIT
// The golden report: the standard run's text, byte for byte.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

// The golden file's bytes, read once; empty when it cannot be read.
const std::string& golden_report();

// Succeeds when `text` is the golden report; on failure, says where the
// text first differs from it.
testing::AssertionResult same_as_golden(std::string_view text);
