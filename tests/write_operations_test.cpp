// SPDX-License-Identifier: MIT
// The four write operations: their texts, exactly and in call order.
#include "report/write_operations.h"

#include <string>

#include <gtest/gtest.h>

#include "support/fresh_run.h"

namespace {

TEST(WriteOperations, WriteExactlyTheirTextsInCallOrder) {
    const std::string text = capture_output([] {
        write_text("Sum Of Customers:");
        write_integer(-32768);
        write_text("");
        write_text("    ");
        write_real(-0.0F);
        write_line_feed();
        write_labelled_real("Final_Result1:", -0.25F);
        write_labelled_integer("Max_Qeue_Lentgh:", 2);
    });
    EXPECT_EQ(text, "Sum Of Customers:-32768    0\nFinal_Result1:-0.25\nMax_Qeue_Lentgh:2\n");
}

}  // namespace
