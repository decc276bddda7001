// The write operations and where their text goes.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "report/output_stream.h"
#include "report/write_operations.h"
#include "support/fresh_run.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// What has reached the file so far. The stream is unbuffered, so this is
// exactly the text the output block has handed over.
std::string bytes_in(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    std::fseek(file, 0, SEEK_END);
    return text;
}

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

TEST(OutputStream, OnATerminalEveryWriteArrivesAtOnce) {
    const File file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    send_output_to(file.get(), /*flush_every_write=*/true);
    write_text("1    ");
    EXPECT_EQ(bytes_in(file.get()), "1    ");
    write_integer(31);
    EXPECT_EQ(bytes_in(file.get()), "1    31");
    EXPECT_EQ(finish_output(), 0);
    keep_output_in_memory();
}

TEST(OutputStream, IntoAFileTheTextWaitsForTheEndOrAFullBlock) {
    const File file(std::tmpfile());
    ASSERT_NE(file, nullptr);
    send_output_to(file.get(), /*flush_every_write=*/false);
    write_text("held back");
    EXPECT_EQ(bytes_in(file.get()), "");
    EXPECT_EQ(finish_output(), 0);
    EXPECT_EQ(bytes_in(file.get()), "held back");

    // A report far longer than one block still arrives whole and in order.
    send_output_to(file.get(), /*flush_every_write=*/false);
    std::string expected = "held back";
    for (int i = 0; i < 20000; ++i) {
        write_integer(static_cast<std::int16_t>(i));
        write_line_feed();
        expected += std::to_string(i) + "\n";
    }
    EXPECT_EQ(finish_output(), 0);
    EXPECT_EQ(bytes_in(file.get()), expected);
    keep_output_in_memory();
}

TEST(OutputStream, AFailedWriteIsReportedWithItsReason) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    for (const bool each_write : {false, true}) {
        const File full(std::fopen("/dev/full", "w"));
        ASSERT_NE(full, nullptr);
        send_output_to(full.get(), each_write);
        write_text("lost");
        write_line_feed();
        EXPECT_EQ(finish_output(), ENOSPC) << "flush_every_write " << each_write;
    }
    keep_output_in_memory();
}

}  // namespace
