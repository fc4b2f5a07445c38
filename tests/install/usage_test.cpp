// --help and --version with standard output a pipe and no terminal at all:
// they answer and end with status 0. Any other use of them is an argument the
// viewer passes over, so it then wants its terminal like any start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

struct Ended {
    int status;  // the exit code, or -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// Whether anyone reads the viewer's standard output.
enum class Reader { reads, gone };

// Runs the viewer without a controlling terminal, standard input from
// /dev/null and standard output and error into pipes. With Reader::gone the
// reading end of standard output is closed before the viewer starts, as when
// it writes into `| true`; SIGPIPE is at its default then, as a shell starts it.
Ended run_in_pipes(const std::vector<std::string>& arguments, Reader reader = Reader::reads) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {-1, "", "no pipe"};
    if (reader == Reader::gone) close(out[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        signal(SIGPIPE, SIG_DFL);
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (reader == Reader::reads) close(out[0]);
        close(err[0]);
        std::vector<char*> argv{const_cast<char*>(QNT_VIEWER)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Ended ended{-1, "", ""};
    char buffer[4096];
    for (int fd : {out[0], err[0]}) {
        if (fd == out[0] && reader == Reader::gone) continue;
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            (fd == out[0] ? ended.out : ended.err).append(buffer, static_cast<size_t>(n));
        close(fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    return ended;
}

TEST(Usage, VersionIsTheProjectsVersionLine) {
    const Ended ended = run_in_pipes({"--version"});
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.out, "qnthelp " QNT_VERSION "\n");
    EXPECT_EQ(ended.err, "");
}

TEST(Usage, HelpNamesTheArgumentsTheFilesTheLimitAndTheManual) {
    const Ended ended = run_in_pipes({"--help"});
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.err, "");
    EXPECT_EQ(ended.out.rfind("Usage: qnthelp [CTRL] [MOUSE] [@FILE]\n", 0), 0u) << ended.out;
    for (const char* needed : {"CTRL", "MOUSE", "@FILE", "CONFIG.QNT", "QNT50.DOC", "$SYSPATH",
                               "longer than 67 characters", "man qnthelp"})
        EXPECT_NE(ended.out.find(needed), std::string::npos) << "no " << needed << " in:\n" << ended.out;
    // Within 80 columns, as a terminal shows it.
    size_t start = 0;
    for (size_t end; (end = ended.out.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 80u) << ended.out.substr(start, end - start);
}

// Nobody reads the answer: the viewer says so and ends with status 1, rather
// than being ended by SIGPIPE.
TEST(Usage, AnAnswerThatNobodyReadsEndsWithStatusOne) {
    for (const char* argument : {"--help", "--version"}) {
        const Ended ended = run_in_pipes({argument}, Reader::gone);
        EXPECT_EQ(ended.status, 1) << argument << " (-1: ended by a signal)";
        EXPECT_EQ(ended.err.rfind("qnthelp: standard output", 0), 0u) << argument << ": " << ended.err;
    }
}

// Not alone, or not as written: an argument like any other, passed over, and
// the viewer starts; without a terminal that ends with its one line and 1.
TEST(Usage, OtherwiseTheViewerStartsAndWantsItsTerminal) {
    const std::vector<std::vector<std::string>> cases = {
        {"--help", "MOUSE"}, {"CTRL", "--version"}, {"--HELP"}, {"-h"}, {"--versions"}, {"help"}};
    for (const auto& arguments : cases) {
        const Ended ended = run_in_pipes(arguments);
        EXPECT_EQ(ended.status, 1) << arguments[0];
        EXPECT_EQ(ended.out, "") << arguments[0];
        EXPECT_NE(ended.err.find("terminal"), std::string::npos) << arguments[0] << ": " << ended.err;
    }
}

}  // namespace
