/*
 * Creates a uniquely named directory under the system temp path and switches into it; destruction
 * switches back to the former directory and deletes the new one with all it holds.
 */
#include "tests/headless/scratch_directory.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace headless {

ScratchDirectory::ScratchDirectory() : former_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qnt-test-XXXXXX").string();
    // mkdtemp replaces the six Xs in place, so pattern holds the created name only after success.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "no scratch directory");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

ScratchDirectory::~ScratchDirectory() {
    // Errors are swallowed here so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::current_path(former_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace headless
