// SPDX-License-Identifier: MIT
#include "output/file_set.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>

#include "output/signal_cleanup.h"
#include "output/system_output.h"

namespace fs = std::filesystem;

namespace {

// Tries before giving up on finding a free hidden name.
constexpr int NAME_TRIES = 100;

// A number that differs between two processes started at different times,
// to start the search for a free name with.
std::uint64_t name_seed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// ".<name>.<number>.<suffix>" beside `target`: hidden, and never a name
// the set writes.
fs::path hidden_beside(const fs::path& target, std::uint64_t number, const char* suffix) {
    std::string name(".");
    name.append(target.filename().string()).append(".").append(std::to_string(number)).append(".").append(suffix);
    return target.parent_path() / name;
}

std::error_code is_a_directory() {
    return std::make_error_code(std::errc::is_a_directory);
}

// A path that the list a stopping signal removes cannot keep.
std::error_code too_long_to_list() {
    return std::make_error_code(std::errc::filename_too_long);
}

}  // namespace

FileSet::~FileSet() {
    for (const Member& member : members_) {
        if (member.descriptor >= 0) {
            close_descriptor(member.descriptor);
        }
    }
    const SignalsHeld held;
    remove_temporaries();
    // Without a commit the folder goes back to how it was: the folders
    // made for it go again, the innermost first, if they are still empty.
    std::error_code ignored;
    for (std::size_t index = made_folders_.size(); index-- > 0;) {
        const MadeFolder& made = made_folders_[index];
        if (!committed_) {
            fs::remove(made.path, ignored);
        }
        forget_on_signal(made.signal_entry);
    }
}

void FileSet::remove_temporaries() {
    const SignalsHeld held;
    std::error_code ignored;
    for (Member& member : members_) {
        if (!member.temporary.empty()) {
            fs::remove(member.temporary, ignored);
            member.temporary.clear();
        }
        forget_on_signal(member.signal_entry);
        member.signal_entry = -1;
        if (!member.backup.empty()) {
            fs::remove(member.backup, ignored);
            member.backup.clear();
        }
    }
}

// Makes each missing folder on the way to `folder`, the outermost first,
// noting it for removal should the set not be committed.
std::error_code FileSet::make_folder(const fs::path& folder) {
    fs::path level;
    for (const fs::path& part : folder) {
        level /= part;
        std::error_code error;
        if (part.empty() || fs::is_directory(level, error)) {
            continue;
        }
        if (!fs::create_directory(level, error)) {
            if (error == std::errc::file_exists) {
                return std::make_error_code(std::errc::not_a_directory);  // a file on the way
            }
            if (error) {
                return error;
            }
            continue;  // made by another process meanwhile: not ours to remove
        }
        MadeFolder& made = made_folders_.emplace_back();
        made.path = level;
        made.signal_entry = remove_on_signal(level.string().c_str(), true);
        if (made.signal_entry < 0) {
            return too_long_to_list();
        }
    }
    return {};
}

std::error_code FileSet::create(const fs::path& folder, const std::vector<std::string>& names) {
    // Nothing is made that a stopping signal would not find on its list.
    const SignalsHeld held;
    std::error_code error;
    failed_path_ = folder;
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    error = make_folder(folder);
    if (error) {
        return error;
    }
    std::uint64_t number = name_seed();
    for (const std::string& name : names) {
        Member& member = members_.emplace_back();
        member.target = folder / name;
        failed_path_ = member.target;
        // A folder in a file's place cannot be replaced: say so before any work.
        if (fs::is_directory(member.target, error)) {
            return is_a_directory();
        }
        for (int attempt = 0; attempt < NAME_TRIES && member.descriptor < 0; ++attempt) {
            const fs::path temporary = hidden_beside(member.target, number++, "part");
            member.descriptor = create_new_file(temporary.string().c_str());
            if (member.descriptor >= 0) {
                member.temporary = temporary;
            } else if (errno != EEXIST) {
                return {errno, std::generic_category()};
            }
        }
        if (member.descriptor < 0) {
            return std::make_error_code(std::errc::file_exists);
        }
        member.signal_entry = remove_on_signal(member.temporary.string().c_str(), false);
        if (member.signal_entry < 0) {
            return too_long_to_list();
        }
    }
    return {};
}

int FileSet::take_descriptor(std::size_t index) {
    const int descriptor = members_.at(index).descriptor;
    members_.at(index).descriptor = -1;
    return descriptor;
}

std::error_code FileSet::commit() {
    // The moves and their undoing run to the end: a stopping signal waits.
    const SignalsHeld held;
    if (stop_signal_waiting()) {
        // The caller held a stopping signal back: the process ends, and
        // the set's files go, the moment it is let through. Moving them
        // in now would leave the folder changed by a stopped program.
        return std::make_error_code(std::errc::interrupted);
    }
    std::error_code error;
    // Keep each file about to be replaced, so that a failed move can be undone.
    std::uint64_t number = name_seed();
    for (Member& member : members_) {
        failed_path_ = member.target;
        if (!fs::exists(fs::symlink_status(member.target, error))) {
            continue;
        }
        if (fs::is_directory(member.target, error)) {
            remove_temporaries();
            return is_a_directory();
        }
        member.backup = hidden_beside(member.target, number++, "old");
        fs::create_hard_link(member.target, member.backup, error);
        if (error) {
            // No hard links here (or a name taken): a copy does as well.
            error.clear();
            fs::copy_file(member.target, member.backup, error);
        }
        if (error) {
            member.backup.clear();
            remove_temporaries();
            return error;
        }
    }
    for (std::size_t moved = 0; moved < members_.size(); ++moved) {
        Member& member = members_[moved];
        fs::rename(member.temporary, member.target, error);
        if (error) {
            failed_path_ = member.target;
            std::error_code ignored;
            for (std::size_t undo = 0; undo < moved; ++undo) {
                Member& done = members_[undo];
                if (done.backup.empty()) {
                    fs::remove(done.target, ignored);
                } else {
                    fs::rename(done.backup, done.target, ignored);
                    done.backup.clear();
                }
            }
            remove_temporaries();
            return error;
        }
        member.temporary.clear();
    }
    committed_ = true;
    remove_temporaries();  // the backups
    // The folders made now hold the files: they stay, whatever comes.
    for (MadeFolder& made : made_folders_) {
        forget_on_signal(made.signal_entry);
        made.signal_entry = -1;
    }
    return {};
}
