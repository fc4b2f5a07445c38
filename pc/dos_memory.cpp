#include <new>

#include "pc/dos.h"

namespace pc {
namespace {
bool memory_available = true;
unsigned misalignment = 0;
uint8_t* memory = nullptr;  // as allocated, before the misalignment
uint8_t* block = nullptr;
constexpr std::align_val_t block_alignment{16};
}  // namespace

void dos_set_memory_available(bool available) { memory_available = available; }
void dos_set_block_misalignment(unsigned bytes) { misalignment = bytes % 16; }

uint8_t* dos_allocate(uint32_t bytes) {
    if (!memory_available || block) return nullptr;
    // Exactly the size asked for (after the chosen misalignment), so that a write
    // past the block's end is a fault the memory checkers see. Held until the
    // process ends, as DOS holds it.
    memory = new (block_alignment, std::nothrow) uint8_t[bytes + misalignment];
    if (!memory) return nullptr;
    block = memory + misalignment;
    return block;
}

void dos_free(uint8_t* freed) {
    if (!freed || freed != block) return;
    ::operator delete[](memory, block_alignment);
    memory = block = nullptr;
}

void reset_dos_memory_for_tests() {
    dos_free(block);
    memory_available = true;
    misalignment = 0;
}

}  // namespace pc
