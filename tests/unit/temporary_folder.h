// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <stdlib.h>
#include <string>
#include <system_error>

namespace palvenor {

// A fresh folder under the system's temporary directory, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "palvenor-downloads-XXXXXX").string();
        // mkdtemp fills in the pattern in place and returns a pointer into it, so path_ takes its
        // own copy before the local string goes.
        path_ = mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The error code keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    // Two owners would both delete the same folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace palvenor
