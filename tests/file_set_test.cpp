// SPDX-License-Identifier: MIT
// Files written into a folder all or none: a failure or a stopping signal
// leaves the folder as it was, and nothing hidden is left behind either
// way. POSIX only (the temporary folder, child processes and signals).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/file_set.h"
#include "output/output_stream.h"
#include "output/signal_cleanup.h"
#include "support/folder_listing.h"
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

TEST(FileSet, AMissingFolderIsMadeAndGoesAgainWithoutACommit) {
    const TempDir dir;
    {
        FileSet files;
        ASSERT_FALSE(files.create(dir.file("new/deeper"), {"a.csv"}));
        EXPECT_EQ(names_in(dir.file("new/deeper")).size(), 1U);  // the hidden temporary
    }
    EXPECT_TRUE(names_in(dir.file("")).empty());
    {
        FileSet files;
        ASSERT_FALSE(files.create(dir.file("new/deeper"), {"a.csv"}));
        fill(files, 0, "a\n");
        ASSERT_FALSE(files.commit());
    }
    EXPECT_EQ(folder_listing(dir.file("")), "new/\nnew/deeper/\nnew/deeper/a.csv: a\n\n");
}

// A write that fails (a full disk here) ends the set without a commit: the
// files and folders it made go, and what was there stays.
TEST(FileSet, AFailedWriteLeavesTheFolderAsItWas) {
    for (const char* folder : {"out", "made/deeper"}) {
        SCOPED_TRACE(folder);
        const TempDir dir;
        fs::create_directories(dir.file("out"));
        write_file(dir.file("out/a.csv"), "old a\n");
        const std::string before = folder_listing(dir.file(""));
        {
            FileSet files;
            ASSERT_FALSE(files.create(dir.file(folder), {"a.csv", "b.csv"}));
            fill(files, 0, "new a\n");
            close(files.take_descriptor(1));
            send_output_to(open("/dev/full", O_WRONLY | O_CLOEXEC), false);
            output.append("new b\n");
            ASSERT_EQ(finish_output(), ENOSPC);
        }
        EXPECT_EQ(folder_listing(dir.file("")), before);
    }
}

// What a child does once its set is made.
enum class Then {
    WaitForTheSignal,      // says "ready" on a pipe and waits
    WritePastASizeLimit,   // writes 8 KiB under a file-size limit (ulimit -f) of 4 KiB
    WriteToAGoneReader,    // writes into a pipe whose reader is gone
    CommitWithASignalIn,   // fills both files and commits with SIGTERM held back
};

// A child process with a set of two files open in `folder`, doing `then`;
// it ends by a signal, or with status 3 (the set not made) or 4 (still alive
// after its part). Only the set's own cleanup may tidy up: its end never runs.
pid_t start_child(const std::string& folder, Then then, int ignored, int ready) {
    const pid_t child = fork();
    if (child != 0) {
        return child;
    }
    // As a shell starts a program in the foreground; no core files.
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ}) {
        signal(number, SIG_DFL);
    }
    if (ignored != 0) {
        signal(ignored, SIG_IGN);
    }
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    constexpr rlim_t SIZE_LIMIT = 4096;
    const rlimit size_limit{SIZE_LIMIT, SIZE_LIMIT};
    if (then == Then::WritePastASizeLimit) {
        setrlimit(RLIMIT_FSIZE, &size_limit);
    }
    static FileSet files;  // static: nothing ends it but the process
    if (files.create(folder, {"a.csv", "b.csv"})) {
        _exit(3);
    }
    static char text[2 * SIZE_LIMIT];
    std::memset(text, 'x', sizeof text);
    switch (then) {
        case Then::WaitForTheSignal:
            // An ignored signal does not end the wait; a handled one that
            // returns does, and the child ends with status 4.
            if (write(ready, "ready", 5) == 5) {
                pause();
            }
            break;
        case Then::WritePastASizeLimit: {
            // The first write stops short at the limit; the next one is past it.
            const int descriptor = files.take_descriptor(0);
            while (write(descriptor, text, sizeof text) > 0) {
            }
            break;
        }
        case Then::WriteToAGoneReader: {
            int ends[2];
            if (pipe(ends) == 0) {
                close(ends[0]);
                [[maybe_unused]] const ssize_t written = write(ends[1], text, 1);
            }
            break;
        }
        case Then::CommitWithASignalIn: {
            for (std::size_t index = 0; index < 2; ++index) {
                const int descriptor = files.take_descriptor(index);
                [[maybe_unused]] const ssize_t written = write(descriptor, "new\n", 4);
                close(descriptor);
            }
            const SignalsHeld held;
            kill(getpid(), SIGTERM);  // held back: waits
            [[maybe_unused]] const std::error_code committed = files.commit();
            break;
        }
    }
    _exit(4);
}

// A signal that ends the process, or one that a set in it provokes, first
// removes the set's hidden files and the folders it made: the folder it
// wrote into, its files and their bytes are as they were.
TEST(FileSet, AStoppingSignalLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        const char* folder;        // "out" holds files already; "made/deeper" is missing
        Then then;
        std::vector<int> sent;     // sent in this order once the child is ready
        int ignored;               // the child ignores this signal from the start; 0: none
        int ends_by;
    };
    const Case cases[] = {
        {"Ctrl-C", "out", Then::WaitForTheSignal, {SIGINT}, 0, SIGINT},
        {"Ctrl-C, folders made", "made/deeper", Then::WaitForTheSignal, {SIGINT}, 0, SIGINT},
        {"SIGTERM", "out", Then::WaitForTheSignal, {SIGTERM}, 0, SIGTERM},
        {"SIGHUP, folders made", "made/deeper", Then::WaitForTheSignal, {SIGHUP}, 0, SIGHUP},
        {"SIGQUIT", "out", Then::WaitForTheSignal, {SIGQUIT}, 0, SIGQUIT},
        {"an ignored SIGHUP stays ignored (nohup)", "made/deeper", Then::WaitForTheSignal, {SIGHUP, SIGTERM}, SIGHUP,
         SIGTERM},
        {"a file-size limit", "out", Then::WritePastASizeLimit, {}, 0, SIGXFSZ},
        {"a file-size limit, folders made", "made/deeper", Then::WritePastASizeLimit, {}, 0, SIGXFSZ},
        {"a reader gone", "made/deeper", Then::WriteToAGoneReader, {}, 0, SIGPIPE},
        {"a signal that comes before the commit stops it", "out", Then::CommitWithASignalIn, {}, 0, SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        fs::create_directories(dir.file("out"));
        write_file(dir.file("out/a.csv"), "old a\n");
        write_file(dir.file("out/notes.txt"), "kept\n");
        const std::string before = folder_listing(dir.file(""));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = start_child(dir.file(c.folder), c.then, c.ignored, ready[1]);
        ASSERT_GT(child, 0);
        close(ready[1]);
        if (c.then == Then::WaitForTheSignal) {
            char said[5] = {};
            EXPECT_EQ(read(ready[0], said, sizeof said), 5);
            for (const int number : c.sent) {
                kill(child, number);
            }
        }
        close(ready[0]);
        int raw = 0;
        ASSERT_EQ(waitpid(child, &raw, 0), child);
        ASSERT_TRUE(WIFSIGNALED(raw)) << "exit status " << WEXITSTATUS(raw);
        EXPECT_EQ(WTERMSIG(raw), c.ends_by) << strsignal(WTERMSIG(raw));
        EXPECT_EQ(folder_listing(dir.file("")), before);
    }
}

}  // namespace
