#pragma once
// How a DOS path reaches the host's files: backslashes become slashes, a drive
// letter "X:" is dropped, and each component that does not exist as written is
// matched without regard to case in its directory.
#include <string>

namespace pc {

std::string host_path_of(const char* dos_path);

// The DOS form of a host path: "C:" and the components joined by backslashes.
std::string dos_path_of(const std::string& host_path);

}  // namespace pc
