#include "terminal/terminfo_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "terminal/terminfo_quick_dump.h"

namespace terminal {

// Debian's ncurses: configured with these as its list of terminfo directories
// and /etc/terminfo as the one directory of its own.
const char* const system_terminfo_directories[3] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

namespace {

// What an empty entry of a list stands for.
constexpr const char* default_directory = "/etc/terminfo";

// Newlines and tabs (and a backslash before a newline) are taken out of each
// place, as the library does so that a written-out description may be
// wrapped.
std::string without_formatting(std::string_view place) {
    std::string out;
    for (std::size_t at = 0; at < place.size(); ++at) {
        if (place[at] == '\\' && at + 1 < place.size() && place[at + 1] == '\n') continue;
        if (place[at] != '\n' && place[at] != '\t') out += place[at];
    }
    return out;
}

// A list of places separated by ':', added to `out`. The library joins all
// its places into one such list before it splits it, so $TERMINFO and $HOME
// are split at a ':' too; the ':' of a written-out description's "hex:" or
// "b64:" does not split it.
void add_directories(std::string_view list, std::vector<std::string>& out) {
    if (list.empty()) return;
    for (;;) {
        std::size_t colon = list.find(':');
        if (colon == 3 && is_quick_dump(list)) colon = list.find(':', 4);
        const std::string_view one = list.substr(0, colon);
        if (one.empty()) {
            out.emplace_back(default_directory);
        } else if (std::string place = without_formatting(one); !place.empty()) {
            out.push_back(std::move(place));
        }
        if (colon == std::string_view::npos) return;
        list.remove_prefix(colon + 1);
    }
}

// The file's bytes, at most as many as a description may have; nothing when
// it cannot be read or is no regular file (a FIFO or a device put in the
// database is never opened to wait on it).
std::optional<std::string> read_description_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    std::string bytes(size < largest_terminfo_entry ? size : largest_terminfo_entry, '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got <= 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(have);
    return bytes;
}

std::optional<TerminfoEntry> read_entry(const std::string& path) {
    std::optional<std::string> bytes = read_description_file(path);
    if (!bytes) return std::nullopt;
    return parse_terminfo_entry(std::move(*bytes));
}

}  // namespace

bool acceptable_terminal_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find(':') == std::string_view::npos;
}

std::vector<std::string> terminfo_search_directories() {
    std::vector<std::string> directories;
    // secure_getenv: nothing in a set-user-ID or set-group-ID program.
    if (const char* terminfo = secure_getenv("TERMINFO")) add_directories(terminfo, directories);
    if (const char* home = secure_getenv("HOME")) add_directories(std::string(home) + "/.terminfo", directories);
    if (const char* list = secure_getenv("TERMINFO_DIRS")) add_directories(list, directories);
    for (const char* system : system_terminfo_directories) directories.emplace_back(system);
    return directories;
}

std::optional<TerminfoEntry> find_terminfo_entry(std::string_view name) {
    if (!acceptable_terminal_name(name)) return std::nullopt;
    char hexadecimal[3];
    std::snprintf(hexadecimal, sizeof hexadecimal, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& directory : terminfo_search_directories()) {
        if (is_quick_dump(directory)) {
            if (std::optional<TerminfoEntry> entry = quick_dump_entry(directory, name)) return entry;
            continue;
        }
        std::string path = directory;
        path += '/';
        path += name[0];
        path += '/';
        path += name;
        if (std::optional<TerminfoEntry> entry = read_entry(path)) return entry;
        path = directory + '/' + hexadecimal + '/';
        path += name;
        if (std::optional<TerminfoEntry> entry = read_entry(path)) return entry;
    }
    return std::nullopt;
}

}  // namespace terminal
