#pragma once
// What the user's terminal can do and the strings that make it do it, from the
// terminfo database, or those of a plain ANSI terminal when TERM is unset or
// names no description there. Only what the description holds is sent: a
// string it lacks, or one that cannot be filled in from the numbers given to
// it, is empty.
#include <string>

namespace terminal {

struct Capabilities {
    std::string cup;    // cursor to (row, column), both from 0
    std::string vpa;    // cursor to a row from 0, in the same column, or empty
    std::string home;   // cursor to the first cell of the screen, or empty
    std::string cuf;    // cursor right by n, or empty
    std::string cr;     // cursor to the first column
    std::string cud1;   // cursor down one row, or empty
    std::string clear;  // clear the screen, cursor home
    std::string ech;    // erase n cells from the cursor, or empty
    std::string el;     // erase to the end of the row, or empty
    // Scrolling, each empty when the terminal lacks it: the scrolling region
    // (top, bottom row); forward and reverse by one row at its edge or by n;
    // insert and delete one row or n at the cursor's.
    std::string csr, ind, ri, indn, rin, il1, il, dl1, dl;
    std::string sgr0, bold, blink, rev, smul;
    std::string setaf, setab;  // colour by number, or empty
    std::string civis, cnorm;  // cursor invisible, normal
    std::string smcup, rmcup;  // the alternate screen, or empty
    std::string bel;
    std::string mouse_on, mouse_off;
    int colours;       // 0 when the terminal has none
    bool bce;          // erasing paints the current background
    bool am, xenl;     // automatic margins; whether the last column defers the wrap
    bool mouse;        // the terminal can report the mouse
    // xterm's metaSendsEscape (Alt-letter as ESC and the letter rather than
    // the letter with its 8th bit) turned on with the terminal's setting saved
    // first, and that setting back; empty where the description does not speak
    // ANSI control sequences.
    std::string meta_escape_on, meta_escape_off;
    // Every row in the scrolling region again, without naming the size; empty
    // unless csr is the ANSI one.
    std::string region_reset;
    int described_rows = 0, described_columns = 0;  // the description's size (lines, cols), 0 where it gives none
    bool cannot_place_cursor = false;  // a description was found, and it has no cursor address that can be used
};

// term: the TERM name, or null. screen_session: STY, which GNU screen sets in
// the programs it runs, or null: inside screen no mouse reports are asked for
// (mouse false), and where TERM names one of its descriptions they are asked
// for in the X10 form alone (mouse_on).
Capabilities load_capabilities(const char* term, const char* screen_session = nullptr);

// A capability with its parameters filled in, padding taken out.
std::string with_parameters(const std::string& capability, int p1, int p2 = 0);

}  // namespace terminal
