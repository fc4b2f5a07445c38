#pragma once
// Whether the terminal takes UTF-8. The environment usually says so by itself
// (LANG=C.UTF-8, LC_ALL=en_US.utf8): then the C library's locale is never
// loaded, which would read the locale files and aliases at every start. Any
// other name is left to the C library, whose locale then also turns glyphs
// into the locale's own bytes (glyph_text.cpp).

namespace terminal {

// The name that decides the character set, by POSIX precedence: LC_ALL, then
// LC_CTYPE, then LANG, an empty one counting as unset; null when none is set.
const char* character_set_locale_name(const char* lc_all, const char* lc_ctype, const char* lang);

// True when the locale name says a UTF-8 character set by itself: a codeset
// (after '.', before any '@') spelled UTF-8 or utf8 in any case. A name that is
// a path (it holds '/') is the C library's to read.
bool locale_name_says_utf8(const char* name);

// The environment's answer when it has one, else the C library's: its locale
// for the character classes is set from the environment, and asked.
bool terminal_takes_utf8();

}  // namespace terminal
