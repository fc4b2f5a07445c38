#pragma once
// load_capabilities and with_parameters over the terminfo library, as the
// front end had them before it read the terminfo database itself: the
// measure that the front end's own give the same for every description.
#include <string>

#include "terminal/capabilities.h"

namespace capabilities_over_library {

terminal::Capabilities load_capabilities(const char* term, const char* screen_session = nullptr);
std::string with_parameters(const std::string& capability, int p1, int p2 = 0);

}  // namespace capabilities_over_library
