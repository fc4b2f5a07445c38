#include "tests/real_terminals/viewer_process.h"

#include <poll.h>
#include <sys/syscall.h>

#include <fstream>
#include <sstream>
#include <string>

namespace viewer_process {
namespace {

std::string proc_file(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after `key` in a /proc file of "key: value" lines, or -1.
long long field(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    return std::stoll(text.substr(at + key.size()));
}

// 1 waiting in poll without a timeout, 0 anything else, -1 when /proc does not say.
int blocked_in_endless_poll(pid_t pid) {
    const std::string text = proc_file(pid, "syscall");
    if (text.empty()) return -1;
    std::istringstream call(text);
    long number = -1;
    std::string fds, count, timeout;
    if (!(call >> number)) return 0;  // "running"
    call >> fds >> count >> timeout;
    const unsigned long long timeout_value = timeout.empty() ? 1 : std::stoull(timeout, nullptr, 16);
#ifdef SYS_poll
    // poll's timeout is an int: -1 in the register's low half.
    if (number == SYS_poll) return (timeout_value & 0xFFFFFFFFULL) == 0xFFFFFFFFULL;
#endif
    // ppoll's is a pointer: none for no timeout.
    if (number == SYS_ppoll) return timeout_value == 0;
    return 0;
}

// Asleep, and neither writing nor waking over 150 ms.
bool sleeps_quietly(pid_t pid) {
    auto signs = [&] {
        const std::string status = proc_file(pid, "status");
        return std::to_string(bytes_written(pid)) + "/" + std::to_string(field(status, "voluntary_ctxt_switches:")) +
               "/" + std::to_string(status.find("State:\tS") != std::string::npos);
    };
    const std::string before = signs();
    if (before.back() != '1') return false;
    poll(nullptr, 0, 150);
    return signs() == before;
}

}  // namespace

bool waits_for_input(pid_t pid) {
    const int blocked = blocked_in_endless_poll(pid);
    return blocked < 0 ? sleeps_quietly(pid) : blocked == 1;
}

long long bytes_written(pid_t pid) { return field(proc_file(pid, "io"), "wchar:"); }

}  // namespace viewer_process
