#include "app/menu_texts.h"

namespace app {
namespace {
const char* const MenuTable[menu_text_count] = {
    "Keyword search",
    "Main features",
    "Command line arguments",
    "Pull down menu & mouse",
    "Command reference",
    "Hot keys",
    "Benchmark",
    "\"How to\" example",
    "Support",
    "Introducing MARVOLIN",
    "Introducing TESSARIN",
    "Return to main menu",
    "Enter your option [A-L] : ",
    "Quit",
};
}  // namespace

const char* menu_text(int index) { return MenuTable[index]; }

// TopicTable is made from doc/layout.txt as the program is built
// (app/CMakeLists.txt), in topic_table.cpp of the build tree.

}  // namespace app
