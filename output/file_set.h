// SPDX-License-Identifier: MIT
// A set of files written into a folder all or none.
//
// Each file is written to a new hidden file in the folder first. Once every
// one has been written, commit() moves them into place one after the other,
// having kept a copy of each file they replace (a hard link where the file
// system allows one); should a move fail, the files already moved are put
// back and the folder is as it was. A set that ends without a commit (a
// failed write, an error) removes its hidden files and the folders it
// made; so does a signal that stops the process (see signal_cleanup.h),
// which waits while the moves run. What does not hold: while the moves
// run (microseconds), a reader at that very moment can find some files new
// and others old; and a crash, SIGKILL or a power cut runs no cleanup, so
// it can leave them so, and leave hidden files (".NAME.NUMBER.part" while
// writing, ".NAME.NUMBER.old" while moving) and the folders made.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

class FileSet {
public:
    FileSet() = default;
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    FileSet(FileSet&&) = delete;
    FileSet& operator=(FileSet&&) = delete;
    // Closes what was not handed over and removes every file not
    // committed; without a commit, also the folders create() made.
    ~FileSet();

    // Creates `folder` where it is missing, and a new hidden file in it for
    // each name. On failure returns the error, with failed_path() naming
    // the folder or the file it concerns; the set's end removes what it made.
    std::error_code create(const std::filesystem::path& folder, const std::vector<std::string>& names);

    // The open descriptor of file `index`, handed over: its taker closes it.
    int take_descriptor(std::size_t index);

    // Moves every file into place under its name, or none (see above).
    std::error_code commit();

    // What the last failure concerns: a file under its final name, or the folder.
    [[nodiscard]] const std::filesystem::path& failed_path() const { return failed_path_; }

private:
    struct Member {
        std::filesystem::path target;     // the file's name in the folder
        std::filesystem::path temporary;  // where it is written until commit()
        std::filesystem::path backup;     // the replaced file, kept until commit() ends; empty: none
        int descriptor = -1;              // open on `temporary` until handed over
        int signal_entry = -1;            // `temporary` on the list a stopping signal removes
    };
    struct MadeFolder {
        std::filesystem::path path;
        int signal_entry = -1;  // on the list a stopping signal removes
    };
    std::error_code make_folder(const std::filesystem::path& folder);
    void remove_temporaries();

    std::vector<Member> members_;
    std::vector<MadeFolder> made_folders_;  // outermost first
    bool committed_ = false;
    std::filesystem::path failed_path_;
};
