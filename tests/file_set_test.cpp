// SPDX-License-Identifier: MIT
// Files written into a folder all or none: a failure leaves the folder as
// it was, and nothing hidden is left behind either way. POSIX only (the
// temporary folder).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/file_set.h"
#include "output/output_stream.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void write_file(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

// The names in the folder, sorted.
std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    std::transform(fs::directory_iterator(folder), fs::directory_iterator(), std::back_inserter(names),
                   [](const fs::directory_entry& entry) { return entry.path().filename().string(); });
    std::sort(names.begin(), names.end());
    return names;
}

// Writes `text` into file `index` of the set through the output.
void fill(FileSet& files, std::size_t index, const std::string& text) {
    send_output_to(files.take_descriptor(index), false);
    output.append(text);
    ASSERT_EQ(finish_output(), 0);
}

TEST(FileSet, ReplacesEveryFile) {
    const TempDir dir;
    write_file(dir.file("a.csv"), "old a\n");
    FileSet files;
    ASSERT_FALSE(files.create(dir.file(""), {"a.csv", "b.csv"}));
    fill(files, 0, "new a\n");
    fill(files, 1, "new b\n");
    ASSERT_FALSE(files.commit());
    EXPECT_EQ(read_file(dir.file("a.csv")), "new a\n");
    EXPECT_EQ(read_file(dir.file("b.csv")), "new b\n");
    EXPECT_EQ(names_in(dir.file("")), (std::vector<std::string>{"a.csv", "b.csv"}));
}

TEST(FileSet, AFailedMoveLeavesTheFolderAsItWas) {
    const TempDir dir;
    write_file(dir.file("a.csv"), "old a\n");
    write_file(dir.file("c.csv"), "old c\n");
    FileSet files;
    ASSERT_FALSE(files.create(dir.file(""), {"a.csv", "b.csv", "c.csv"}));
    fill(files, 0, "new a\n");
    fill(files, 1, "new b\n");
    fill(files, 2, "new c\n");
    // The third file's temporary vanishes: its move fails after the first
    // two have been made, and they must be undone.
    for (const std::string& name : names_in(dir.file(""))) {
        if (name.starts_with(".c.csv.")) {
            fs::remove(dir.file(name));
        }
    }
    const std::error_code error = files.commit();
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(files.failed_path(), fs::path(dir.file("")) / "c.csv");
    EXPECT_EQ(read_file(dir.file("a.csv")), "old a\n");
    EXPECT_EQ(read_file(dir.file("c.csv")), "old c\n");
    EXPECT_EQ(names_in(dir.file("")), (std::vector<std::string>{"a.csv", "c.csv"}));
}

TEST(FileSet, AFolderInAFilesPlaceIsRefusedBeforeAnythingIsWritten) {
    const TempDir dir;
    fs::create_directories(dir.file("b.csv/inside"));
    FileSet files;
    const std::error_code error = files.create(dir.file(""), {"a.csv", "b.csv"});
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_EQ(files.failed_path(), fs::path(dir.file("")) / "b.csv");
}

TEST(FileSet, AFileNamedAsTheFolderIsNotAFolder) {
    const TempDir dir;
    write_file(dir.file("plain"), "");
    FileSet files;
    EXPECT_EQ(files.create(dir.file("plain"), {"a.csv"}), std::errc::not_a_directory);
    EXPECT_EQ(files.failed_path(), fs::path(dir.file("plain")));
}

TEST(FileSet, AMissingFolderIsMadeAndNothingIsLeftWithoutACommit) {
    const TempDir dir;
    {
        FileSet files;
        ASSERT_FALSE(files.create(dir.file("new/deeper"), {"a.csv"}));
        EXPECT_EQ(names_in(dir.file("new/deeper")).size(), 1U);  // the hidden temporary
    }
    EXPECT_TRUE(names_in(dir.file("new/deeper")).empty());
}

}  // namespace
