/* The floor for the pager benchmark: what any full-screen viewer must at least
 * pay on its harness, and nothing more. It takes the terminal (raw mode), reads
 * the document whole, makes two full repaints of an 80 x 25 screen before the
 * first key (a menu, and a page of the document's first lines), writes the
 * menu, and then answers every key with one precomputed full repaint in a
 * single write(): Esc on the page goes back to the menu, Esc on the menu or q
 * ends; any other key writes the page again. No picture of the terminal, no
 * comparison, no cursor moves worked out, no terminfo, no locale.
 *
 *   floor_pager DOCUMENT
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

enum { columns = 80, rows = 25, document_max = 1 << 17 };
/* Per row: the cursor address (at most 8 bytes), the colours (8), 80 cells of
 * at most 3 bytes each in UTF-8; then the reset. */
enum { repaint_max = rows * (8 + 8 + columns * 3) + 16 };

static char document[document_max];
static char menu[repaint_max], page[repaint_max];

/* A byte of the document as a glyph: printable ASCII as itself, anything else
 * as a middle dot (2 bytes in UTF-8), as wide as the viewer's box drawing. */
static char* put_glyph(char* out, unsigned char byte) {
    if (byte >= 0x20 && byte < 0x7F) {
        *out++ = (char)byte;
    } else {
        *out++ = (char)0xC2;
        *out++ = (char)0xB7;
    }
    return out;
}

static char* put_row_start(char* out, int row, const char* colours) {
    out += sprintf(out, "\x1b[%dH", row + 1);
    size_t length = strlen(colours);
    memcpy(out, colours, length);
    return out + length;
}

/* The menu: a title row, a framed box of blanks, a status row. */
static size_t make_menu(char* out) {
    char* start = out;
    for (int row = 0; row < rows; ++row) {
        const int edge = row == 0 || row == rows - 1;
        out = put_row_start(out, row, edge ? "\x1b[30;47m" : "\x1b[37;44m");
        for (int column = 0; column < columns; ++column) {
            const int frame = !edge && (row == 3 || row == rows - 4 || column == 10 || column == columns - 11) &&
                              row >= 3 && row <= rows - 4 && column >= 10 && column <= columns - 11;
            out = frame ? put_glyph(out, 0xC4) : put_glyph(out, ' ');
        }
    }
    memcpy(out, "\x1b[0m", 4);
    return (size_t)(out + 4 - start);
}

/* A page: the document's first 23 lines between a title row and a status row,
 * tabs as blanks to the next stop, each line cut at the right edge. */
static size_t make_page(char* out, const char* text, size_t size) {
    char* start = out;
    size_t at = 0;
    for (int row = 0; row < rows; ++row) {
        const int edge = row == 0 || row == rows - 1;
        out = put_row_start(out, row, edge ? "\x1b[30;47m" : "\x1b[37;44m");
        int column = 0;
        if (!edge) {
            for (; at < size && text[at] != '\n'; ++at) {
                if (text[at] == '\r' || column >= columns) continue;
                if (text[at] == '\t') {
                    for (int next = (column / 8 + 1) * 8; column < next && column < columns; ++column) *out++ = ' ';
                } else {
                    out = put_glyph(out, (unsigned char)text[at]);
                    ++column;
                }
            }
            if (at < size) ++at;
        }
        for (; column < columns; ++column) *out++ = ' ';
    }
    memcpy(out, "\x1b[0m", 4);
    return (size_t)(out + 4 - start);
}

static int write_whole(const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, count);
        if (written <= 0) return -1;
        bytes += written;
        count -= (size_t)written;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: floor_pager DOCUMENT\n");
        return 2;
    }
    int file = open(argv[1], O_RDONLY);
    if (file < 0) {
        perror(argv[1]);
        return 1;
    }
    ssize_t size = read(file, document, sizeof document);
    close(file);
    if (size < 0) {
        perror(argv[1]);
        return 1;
    }
    const size_t menu_size = make_menu(menu);
    const size_t page_size = make_page(page, document, (size_t)size);

    struct termios found, raw;
    if (tcgetattr(STDIN_FILENO, &found) != 0) {
        perror("floor_pager: terminal");
        return 1;
    }
    raw = found;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);

    int on_menu = 1;
    write_whole(menu, menu_size);
    char keys[64];
    ssize_t got;
    while ((got = read(STDIN_FILENO, keys, sizeof keys)) > 0) {
        const int escape = got == 1 && keys[0] == 0x1b;
        if ((escape && on_menu) || (got == 1 && keys[0] == 'q')) break;
        on_menu = escape;
        if (on_menu ? write_whole(menu, menu_size) : write_whole(page, page_size)) break;
    }
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &found);
    return 0;
}
