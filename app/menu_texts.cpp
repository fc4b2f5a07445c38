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

const uint16_t TopicTable[topic_count] = {9306,  14257, 19911, 23209, 24729,
                                          27002, 40084, 44349, 46164, 51408};

}  // namespace app
