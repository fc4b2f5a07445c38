// The process entry: the one place that joins the program to the terminal front
// end. The front end takes the terminal; the program then runs on the emulated PC
// with its own path in DOS form as argument 0, as DOS would hand it over.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program_entry.h"
#include "app/usage.h"
#include "pc/dos.h"
#include "terminal/terminal.h"

namespace {

// Status 1 when standard output could not take the text (a full disk, a closed pipe).
// A pipe whose reader is gone would end the process by SIGPIPE before the write
// could fail, so SIGPIPE is ignored: the process ends right after this print,
// and the terminal is never taken.
int print_on_standard_output(const std::string& text) {
    std::signal(SIGPIPE, SIG_IGN);
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    if (std::fflush(stdout) == 0 && written) return 0;
    std::perror("qnthelp: standard output");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the terminal is touched, so they work in a pipe too.
    const std::string usage_or_version = app::usage_or_version_text(argc, argv);
    if (!usage_or_version.empty()) return print_on_standard_output(usage_or_version);

    terminal::attach(argc, argv);
    std::string program_path = pc::dos_program_path();
    std::vector<char*> arguments(argv, argv + argc);
    if (!arguments.empty() && !program_path.empty()) arguments[0] = program_path.data();
    arguments.push_back(nullptr);
    app::program_entry(argc, arguments.data());
}
