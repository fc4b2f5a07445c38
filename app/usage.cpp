/*
 * Answers a lone --help or --version argument with the fixed usage text or a one-line version, and
 * gives an empty string for anything else, which tells main to start the viewer.
 */
#include "app/usage.h"

#include <cstring>

namespace app {
namespace {

// The directory limits follow from the 80-byte path buffer of the file opener:
// "C:", the directory with backslashes, a backslash and QNT50.DOC, within 79
// characters.
constexpr const char usage_text[] =
    "Usage: qnthelp [CTRL] [MOUSE] [@FILE]\n"
    "       qnthelp --help | --version\n"
    "\n"
    "The full-screen help viewer of QUENTARA 5.0, on a terminal of 80 x 25\n"
    "(80 x 24 shows all but the title bar).\n"
    "\n"
    "  CTRL     started by the main program: no title screen, the last menu entry\n"
    "           returns to it, and the last screen stays on the terminal\n"
    "  MOUSE    use the mouse without asking the terminal\n"
    "  @FILE    read the configuration from FILE instead of CONFIG.QNT\n"
    "Other arguments are passed over.\n"
    "\n"
    "Files, looked for in this order:\n"
    "  CONFIG.QNT  the current directory, the program's directory\n"
    "  QNT50.DOC   the $SYSPATH directory of CONFIG.QNT, the current directory,\n"
    "              the program's directory\n"
    "The program's directory is that of its real path, behind any link. A directory\n"
    "longer than 67 characters (66 for CONFIG.QNT) is too long: the file beside the\n"
    "program is then not found.\n"
    "\n"
    "Keys: a letter or a click chooses in the menu; arrows, PgUp, PgDn, Home and End\n"
    "scroll; Alt-S searches (exact case, forward), F3 finds again; Esc or a right\n"
    "click goes back, and at the menu ends the viewer.\n"
    "\n"
    "More in the manual: man qnthelp\n";

// QNT_VERSION is joined to the neighbouring literals at compile time, so the build must define it
// as a string literal.
constexpr const char version_text[] = "qnthelp " QNT_VERSION "\n";

}  // namespace

std::string usage_or_version_text(int argc, char** argv) {
    // Only a single argument is answered: beside CTRL or MOUSE, even --help goes to the viewer.
    if (argc != 2) return std::string();
    // The match is exact and case-sensitive, so -h or --HELP reach the viewer, which passes over
    // arguments it does not know.
    if (std::strcmp(argv[1], "--help") == 0) return usage_text;
    if (std::strcmp(argv[1], "--version") == 0) return version_text;
    return std::string();
}

}  // namespace app
