#include "terminal/terminfo_parameters.h"

#include <cstdio>

#include "terminal/plain_parameters.h"

namespace terminal {
namespace {

constexpr int stack_size = 20;
constexpr int parameter_count = 9;
constexpr int widest_format = 10000;  // a larger width or precision voids the format

// The capability as the library sees it: a C string, so it ends at a NUL, and
// every read past its end finds one.
struct Reader {
    std::string_view text;
    char at(std::size_t i) const { return i < text.size() ? text[i] : '\0'; }
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

// Arithmetic on ints wraps, as the library's does on every machine it runs on
// here; done on unsigned numbers, so that it is defined.
int wrapped(unsigned value) { return static_cast<int>(value); }
int add(int x, int y) { return wrapped(static_cast<unsigned>(x) + static_cast<unsigned>(y)); }
int subtract(int x, int y) { return wrapped(static_cast<unsigned>(x) - static_cast<unsigned>(y)); }
int multiply(int x, int y) { return wrapped(static_cast<unsigned>(x) * static_cast<unsigned>(y)); }
// The one quotient an int cannot hold (the library's would trap) wraps too.
int divide(int x, int y) {
    if (y == 0) return 0;
    if (y == -1) return subtract(0, x);
    return x / y;
}
int remainder(int x, int y) { return (y == 0 || y == -1) ? 0 : x % y; }

struct Stack {
    int values[stack_size] = {};
    int count = 0;
};

void push(Stack& stack, int value) {
    if (stack.count < stack_size) stack.values[stack.count++] = value;
}

int pop(Stack& stack) {
    if (stack.count > 0) return stack.values[--stack.count];
    return 0;
}

// A printf format between the '%' and the operation: flags '#' and ' ', '-'
// only after a ':' (else it is the subtraction), a width and a precision.
struct Format {
    std::size_t begin = 0;      // just after the '%'
    std::size_t operation = 0;  // where the operation is
    bool voided = false;        // a width or precision over 10000, or two dots
};

Format read_format(const Reader& reader, std::size_t at) {
    Format format{at, at, false};
    bool minus_allowed = false, dot = false;
    int value = 0;
    for (;; ++at) {
        const char c = reader.at(at);
        if (c == '.') {
            if (dot) format.voided = true;
            dot = true;
            value = 0;
        } else if (c == ':') {
            minus_allowed = true;
        } else if (is_digit(c)) {
            if (!format.voided) value = value * 10 + (c - '0');
            if (value > widest_format) format.voided = true;
        } else if (c != '#' && c != ' ' && !(c == '-' && minus_allowed)) {
            break;
        }
    }
    format.operation = at;
    return format;
}

// Whether the format comes to printf's plain one: nothing but ':' written,
// or voided.
bool bare(const Reader& reader, const Format& format) {
    if (format.voided) return true;
    for (std::size_t at = format.begin; at < format.operation; ++at)
        if (reader.at(at) != ':') return false;
    return true;
}

// What printf is given: '%', the flags, width and precision as written (less
// the ':'), the operation; a voided format is the bare operation.
std::string printf_format(const Reader& reader, const Format& format) {
    std::string text(1, '%');
    if (!format.voided) {
        for (std::size_t at = format.begin; at < format.operation; ++at)
            if (reader.at(at) != ':') text += reader.at(at);
    }
    text += reader.at(format.operation);
    return text;
}

// How the library decides what to take from its caller: the highest
// parameter the string names (%p1..%p9), and for a string that names none,
// how many numbers it pops before pushing any (at most two).
struct ParameterUse {
    int highest_named = 0;
    int popped_in_order = 0;
};

ParameterUse parameter_use(const Reader& reader) {
    ParameterUse use;
    int last_pushed = -1;  // the parameter pushed last, while nothing has used it
    int level = -1;        // the stack's depth, less one, as far as it is known
    const auto popped_before_push = [&] {
        if (level < 0 && use.popped_in_order < 2) ++use.popped_in_order;
    };
    std::size_t at = 0;
    while (at < reader.text.size()) {
        if (reader.at(at) == '%') {
            at = read_format(reader, at + 1).operation;
            switch (reader.at(at)) {
                case 'd': case 'o': case 'x': case 'X': case 'c':
                    if (last_pushed <= 0) popped_before_push();
                    level -= 1;
                    last_pushed = -1;
                    break;
                case 'l': case 's':
                    if (last_pushed > 0) level -= 1;
                    popped_before_push();
                    break;
                case 'p': {
                    ++at;
                    const int number = reader.at(at) - '0';
                    if (number >= 0 && number <= parameter_count) {
                        ++level;
                        last_pushed = number;
                        if (number > use.highest_named) use.highest_named = number;
                    }
                    break;
                }
                case 'P': ++at; break;
                case 'g': ++level; ++at; break;
                case '\'': ++level; at += 2; last_pushed = -1; break;
                case '{':
                    ++level;
                    ++at;
                    while (is_digit(reader.at(at))) ++at;
                    break;
                case '+': case '-': case '*': case '/': case 'm': case 'A': case 'O':
                case '&': case '|': case '^': case '=': case '<': case '>':
                    popped_before_push();
                    level -= 1;
                    last_pushed = -1;
                    break;
                case '!': case '~':
                    popped_before_push();
                    last_pushed = -1;
                    break;
                default: break;
            }
        }
        if (reader.at(at) != '\0') ++at;
    }
    return use;
}

// As printf's %d.
void append_decimal(std::string& out, int value) {
    char digits[12];
    out.append(digits, put_decimal(digits, value));
}

// A number printed with the format; a string operation prints the empty
// string a number is to it.
void append_formatted(std::string& out, const Reader& reader, const Format& format, int value, bool as_string) {
    if (!as_string && bare(reader, format) && reader.at(format.operation) == 'd') {
        append_decimal(out, value);
        return;
    }
    const std::string text = printf_format(reader, format);
    char formatted[widest_format + 64];
    const int length = as_string ? std::snprintf(formatted, sizeof formatted, text.c_str(), "")
                                 : std::snprintf(formatted, sizeof formatted, text.c_str(), value);
    if (length > 0) out.append(formatted, static_cast<std::size_t>(length) < sizeof formatted
                                              ? static_cast<std::size_t>(length)
                                              : sizeof formatted - 1);
}

// From just after "%t" (the condition false) or "%e": past the "%e" or "%;"
// that ends the part at this level of nesting; at the end of the string if
// there is none. With `stop_at_else`, a "%e" ends it as well.
std::size_t skip_part(const Reader& reader, std::size_t at, bool stop_at_else) {
    int level = 0;
    while (reader.at(at) != '\0') {
        if (reader.at(at) == '%') {
            ++at;
            const char c = reader.at(at);
            if (c == '?') {
                ++level;
            } else if (c == ';') {
                if (level == 0) break;
                --level;
            } else if (c == 'e' && level == 0 && stop_at_else) {
                break;
            }
        }
        if (reader.at(at) != '\0') ++at;
    }
    return at;
}

}  // namespace

std::string fill_terminfo_parameters(std::string_view capability, int p1, int p2,
                                     TerminfoStaticVariables& static_variables) {
    const Reader reader{capability.substr(0, capability.find('\0'))};
    const ParameterUse use = parameter_use(reader);
    // The library takes from its caller as many numbers as the string needs,
    // the others stay 0.
    const int taken = use.highest_named > use.popped_in_order ? use.highest_named : use.popped_in_order;
    int parameters[parameter_count] = {};
    if (taken >= 1) parameters[0] = p1;
    if (taken >= 2) parameters[1] = p2;
    Stack stack;
    const bool termcap_order = use.highest_named == 0;
    if (termcap_order) {
        for (int k = use.popped_in_order - 1; k >= 0; --k) push(stack, parameters[k]);
    }
    int dynamic_variables[26] = {};
    bool incremented = false;
    std::string out;
    out.reserve(reader.text.size() + 16);
    std::size_t at = 0;
    while (at < reader.text.size()) {
        if (out.size() > longest_filled_capability) return std::string();
        const char c = reader.at(at);
        if (c != '%') {
            out += c;
        } else {
            const Format format = read_format(reader, at + 1);
            at = format.operation;
            switch (reader.at(at)) {
                case '%': out += '%'; break;
                case 'd': case 'o': case 'x': case 'X':
                    append_formatted(out, reader, format, pop(stack), false);
                    break;
                case 'c': {
                    const int value = pop(stack);
                    out += static_cast<char>(value == 0 ? 0200 : value);
                    break;
                }
                case 's':
                    pop(stack);
                    append_formatted(out, reader, format, 0, true);
                    break;
                case 'l':
                    pop(stack);
                    push(stack, 0);
                    break;
                case 'p': {
                    ++at;
                    const int index = reader.at(at) - '1';
                    if (index >= 0 && index < parameter_count) push(stack, parameters[index]);
                    break;
                }
                case 'P': {
                    ++at;
                    const char name = reader.at(at);
                    if (is_upper(name)) {
                        static_variables.values[name - 'A'] = pop(stack);
                    } else if (is_lower(name)) {
                        dynamic_variables[name - 'a'] = pop(stack);
                    }
                    break;
                }
                case 'g': {
                    ++at;
                    const char name = reader.at(at);
                    if (is_upper(name)) {
                        push(stack, static_variables.values[name - 'A']);
                    } else if (is_lower(name)) {
                        push(stack, dynamic_variables[name - 'a']);
                    }
                    break;
                }
                case '\'':
                    ++at;
                    push(stack, static_cast<unsigned char>(reader.at(at)));
                    ++at;
                    break;
                case '{': {
                    unsigned number = 0;
                    ++at;
                    while (is_digit(reader.at(at))) {
                        number = number * 10 + static_cast<unsigned>(reader.at(at) - '0');
                        ++at;
                    }
                    push(stack, wrapped(number));
                    break;
                }
                case '+': case '-': case '*': case '/': case 'm': case 'A': case 'O':
                case '&': case '|': case '^': case '=': case '<': case '>': {
                    const char operation = reader.at(at);
                    const int y = pop(stack);
                    const int x = pop(stack);
                    int result = 0;
                    switch (operation) {
                        case '+': result = add(x, y); break;
                        case '-': result = subtract(x, y); break;
                        case '*': result = multiply(x, y); break;
                        case '/': result = divide(x, y); break;
                        case 'm': result = remainder(x, y); break;
                        case 'A': result = y && x; break;
                        case 'O': result = y || x; break;
                        case '&': result = x & y; break;
                        case '|': result = x | y; break;
                        case '^': result = x ^ y; break;
                        case '=': result = x == y; break;
                        case '<': result = x < y; break;
                        default: result = x > y; break;
                    }
                    push(stack, result);
                    break;
                }
                case '!': push(stack, !pop(stack)); break;
                case '~': push(stack, ~pop(stack)); break;
                case 'i':
                    // Once: the first two parameters count from 1. In
                    // termcap's order they are on the stack already, and the
                    // library writes them over its two lowest places.
                    if (!incremented) {
                        incremented = true;
                        parameters[0] = add(parameters[0], 1);
                        parameters[1] = add(parameters[1], 1);
                        if (termcap_order) {
                            stack.values[0] = parameters[0];
                            stack.values[1] = parameters[1];
                        }
                    }
                    break;
                case 't':
                    if (!pop(stack)) at = skip_part(reader, at + 1, true);
                    break;
                case 'e': at = skip_part(reader, at + 1, false); break;
                default: break;  // '?', ';' and anything unknown
            }
        }
        if (reader.at(at) == '\0') break;
        ++at;
    }
    // The library hands the string over as a C string: it ends at the first
    // NUL that %c wrote.
    const std::size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    if (out.size() > longest_filled_capability) return std::string();
    return out;
}

}  // namespace terminal
