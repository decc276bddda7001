// SPDX-License-Identifier: MIT
// A set of files written into a folder all or none.
//
// Each file is written to a new hidden file in the folder first. Once every
// one has been written, commit() moves them into place one after the other,
// having kept a copy of each file they replace (a hard link where the file
// system allows one); should a move fail, the files already moved are put
// back and the folder is as it was. What does not hold: while the moves
// run (microseconds), a reader at that very moment can find some files new
// and others old, and a crash in between (a power cut, SIGKILL) can leave
// them so.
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
    // Removes every file not committed and closes what was not handed over.
    ~FileSet();

    // Creates `folder` where it is missing, and a new hidden file in it for
    // each name. On failure returns the error, with failed_path() naming
    // the folder or the file it concerns, and the folder keeps none of them.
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
    };
    void remove_temporaries();

    std::vector<Member> members_;
    std::filesystem::path failed_path_;
};
