// SPDX-License-Identifier: MIT
#include "report/number_format.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

struct RealCase {
    float value;
    const char* text;
};

// The C library's "%g" is the reference wherever it agrees with the report
// (everywhere but negative zero).
std::string c_library_g(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

TEST(FormatReal, WritesSixSignificantDigitsLikePercentG) {
    const RealCase cases[] = {
        {0.0F, "0"},
        {12.0F, "12"},
        {12.5F, "12.5"},
        {-0.25F, "-0.25"},
        {480.0F, "480"},
        {2.093F, "2.093"},
        {1.0F / 3.0F, "0.333333"},
        {0.0512F, "0.0512"},
        {0.0001F, "0.0001"},    // stored just below 0.0001, rounds up to it: fixed form
        {0.00001F, "1e-05"},    // below 0.0001 after rounding: exponent form
        {123.4565F, "123.456"}, // the stored value is 123.45649719..., not a tie
        {100000.0F, "100000"},
        {1000000.0F, "1e+06"},
        {1500000.0F, "1.5e+06"},
        {999999.5F, "1e+06"},   // rounds up into a seventh digit: exponent form
        {999999.375F, "999999"},
        // Exact ties go to the even sixth digit, in both forms.
        {12345.25F, "12345.2"},
        {12345.75F, "12345.8"},
        {100000.5F, "100000"},
        {100001.5F, "100002"},
        {1234565.0F, "1.23456e+06"},
        {1234575.0F, "1.23458e+06"},
        // Values this program writes.
        {0.336F, "0.336"},
        {13.0F / 11.0F, "1.18182"},
        {-0.057273F, "-0.057273"},
        // The longest text a real can have in fixed form: 12 characters.
        {-0.000711815F, "-0.000711815"},
        {-1.23456e-05F, "-1.23456e-05"},
        {std::numeric_limits<float>::max(), "3.40282e+38"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-45"},
        {-std::numeric_limits<float>::denorm_min(), "-1.4013e-45"},
    };
    for (const RealCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " expected " << c.text);
        EXPECT_EQ(format_real(c.value), c.text);
        EXPECT_EQ(c_library_g(c.value), c.text) << "the reference disagrees with the table";
    }
}

TEST(FormatReal, NegativeZeroIsWrittenWithoutSign) {
    const float negative_zero = -0.0F;
    ASSERT_TRUE(std::signbit(negative_zero));
    EXPECT_EQ(format_real(negative_zero), "0");
    EXPECT_EQ(c_library_g(negative_zero), "-0") << "the one place where the report departs from %g";
}

TEST(FormatReal, NeverWritesATrailingZeroOrBarePoint) {
    for (float value = -50.0F; value <= 50.0F; value += 0.125F) {
        const std::string text = format_real(value);
        SCOPED_TRACE(text);
        if (text.find('.') != std::string::npos) {
            EXPECT_NE(text.back(), '0');
            EXPECT_NE(text.back(), '.');
        }
        EXPECT_EQ(text, value == 0.0F ? "0" : c_library_g(value));
    }
}

TEST(FormatInteger, WritesPlainDecimal) {
    const std::pair<std::int16_t, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {480, "480"}, {-1, "-1"}, {-5, "-5"},
        {32767, "32767"}, {-32768, "-32768"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(format_integer(value), text) << "value " << value;
    }
}

}  // namespace
