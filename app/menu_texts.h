#pragma once
// The main menu's texts and the byte offset in the help document of each topic.
#include <cstdint>

namespace app {

constexpr int menu_text_count = 14;
// The constant text of the MenuTable at index 0..13: the labels of entries A..L,
// then these two.
const char* menu_text(int index);
constexpr int prompt_text = 12;  // "Enter your option [A-L] : "
constexpr int quit_text = 13;    // entry L's label on a direct launch

constexpr int topic_count = 10;
// Byte offsets into QNT50.DOC of the topics of entries B..K, in that order:
// made from doc/layout.txt, the layout the document itself is built by.
extern const uint16_t TopicTable[topic_count];

}  // namespace app
