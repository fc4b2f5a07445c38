#pragma once
// A temporary directory made for one test and made the current one, since the
// program looks for its files there first. When the test ends the directory
// and all it holds are removed and the former current directory comes back.
#include <filesystem>

namespace headless {

class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path former_;
};

}  // namespace headless
