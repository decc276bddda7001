// SPDX-License-Identifier: MIT
// Everything under a folder, as a text to compare before and after: each
// path below it, sorted, a folder marked with a final '/', a file followed
// by its bytes. Hidden names are listed like any other.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/read_file.h"

inline std::string folder_listing(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        lines.push_back(entry.is_directory() ? name + "/" : name + ": " + read_file(entry.path().string()));
    }
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const std::string& line : lines) {
        listing.append(line).append("\n");
    }
    return listing;
}
