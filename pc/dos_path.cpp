#include "pc/dos_path.h"

#include <dirent.h>
#include <unistd.h>

namespace pc {
namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

bool same_name_in_any_case(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i])) return false;
    return a[i] == '\0' && i == b.size();
}

// The entry of the directory whose name equals the component in any case. Where
// several do ("Readme" and "README" for "readme"), the lowest in byte order wins,
// so that the same path always reaches the same file.
std::string match_in_directory(const std::string& directory, const std::string& component) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return component;
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (!same_name_in_any_case(entry->d_name, component)) continue;
        if (found.empty() || entry->d_name < found) found = entry->d_name;
    }
    ::closedir(dir);
    return found.empty() ? component : found;
}

}  // namespace

std::string host_path_of(const char* dos_path) {
    std::string path = dos_path;
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    for (char& c : path)
        if (c == '\\') c = '/';

    // DOS names are upper case and the host's usually are not: a component that
    // is not there as written is looked up in its directory in any case. Once
    // one is missing in every case, the rest is left as written; the open fails.
    std::string host;
    bool found_so_far = true;
    size_t start = 0;
    if (!path.empty() && path[0] == '/') {
        host = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string component = path.substr(start, end - start);
        if (!component.empty() && component != "." && component != ".." && found_so_far) {
            const std::string directory = host;
            if (::access((host + component).c_str(), F_OK) != 0) {
                component = match_in_directory(directory, component);
                found_so_far = ::access((host + component).c_str(), F_OK) == 0;
            }
        }
        host += component;
        if (end < path.size()) host += '/';
        start = end + 1;
    }
    return host;
}

std::string dos_path_of(const std::string& host_path) {
    std::string path = host_path;
    for (char& c : path)
        if (c == '/') c = '\\';
    if (!path.empty() && path[0] == '\\') path.insert(0, "C:");
    return path;
}

}  // namespace pc
