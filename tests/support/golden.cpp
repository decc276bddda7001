// SPDX-License-Identifier: MIT
#include "support/golden.h"

#include <vector>

#include "support/read_file.h"
#include "support/report_text.h"

// Reads the file only on the first call: a function-local static is initialized once, so every
// later call returns the same bytes.
const std::string& golden_report() {
    static const std::string text = read_file(BARBERSHOP_GOLDEN);
    return text;
}

testing::AssertionResult same_as_golden(std::string_view text) {
    const std::string& golden = golden_report();
    if (text == golden) {
        return testing::AssertionSuccess();
    }
    // On a mismatch both texts are split into lines, and i becomes the first index where they
    // differ or where one of them runs out; i + 1 is the 1-based line shown, and "<end>" marks the
    // side that has no line there. Texts that differ only in a final line feed split into the same
    // lines, so both sides show "<end>" and only the byte counts tell them apart.
    const auto lines = split_lines(text);
    const auto expected = split_lines(golden);
    std::size_t i = 0;
    while (i < lines.size() && i < expected.size() && lines[i] == expected[i]) {
        ++i;
    }
    return testing::AssertionFailure()
           << "output differs from " << BARBERSHOP_GOLDEN << " (" << text.size() << " bytes, expected "
           << golden.size() << ") at line " << i + 1 << ":\n  got:      \""
           << (i < lines.size() ? lines[i] : "<end>") << "\"\n  expected: \""
           << (i < expected.size() ? expected[i] : "<end>") << "\"";
}
