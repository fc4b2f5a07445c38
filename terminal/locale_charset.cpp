/*
 * Answers whether the terminal takes UTF-8 by first reading the governing locale name from the
 * environment, and only falling back to the C library's locale when that name does not spell UTF-8
 * by itself.
 */
#include "terminal/locale_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace terminal {

const char* character_set_locale_name(const char* lc_all, const char* lc_ctype, const char* lang) {
    if (lc_all != nullptr && *lc_all != '\0') return lc_all;
    if (lc_ctype != nullptr && *lc_ctype != '\0') return lc_ctype;
    if (lang != nullptr && *lang != '\0') return lang;
    return nullptr;
}

bool locale_name_says_utf8(const char* name) {
    if (name == nullptr || std::strchr(name, '/') != nullptr) return false;
    const char* dot = std::strchr(name, '.');
    if (dot == nullptr) return false;
    const char* codeset = dot + 1;
    const char* modifier = std::strchr(codeset, '@');
    // The codeset ends at '@': in en_US.UTF-8@euro it is UTF-8, five bytes long.
    const size_t length = modifier ? static_cast<size_t>(modifier - codeset) : std::strlen(codeset);
    return (length == 5 && strncasecmp(codeset, "UTF-8", 5) == 0) ||
           (length == 4 && strncasecmp(codeset, "utf8", 4) == 0);
}

bool terminal_takes_utf8() {
    const char* name =
        character_set_locale_name(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
    if (locale_name_says_utf8(name)) return true;
    // The character-class locale stays set for the process after this call.
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace terminal
