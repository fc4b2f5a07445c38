#include "pc/dos_path.h"

namespace pc {

std::string host_path_of(const char* dos_path) {
    std::string path = dos_path;
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::string dos_path_of(const std::string& host_path) {
    std::string path = host_path;
    for (char& c : path)
        if (c == '/') c = '\\';
    if (!path.empty() && path[0] == '\\') path.insert(0, "C:");
    return path;
}

}  // namespace pc
