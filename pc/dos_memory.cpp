#include <new>

#include "pc/dos.h"

namespace pc {
namespace {
// The state at power-on: no block handed out, and one to be had.
struct DosMemory {
    bool memory_available = true;
    unsigned misalignment = 0;
    uint8_t* memory = nullptr;  // as allocated, before the misalignment
    uint8_t* block = nullptr;
};
DosMemory dos_memory;
constexpr std::align_val_t block_alignment{16};
}  // namespace

void dos_set_memory_available(bool available) { dos_memory.memory_available = available; }
void dos_set_block_misalignment(unsigned bytes) { dos_memory.misalignment = bytes % 16; }

uint8_t* dos_allocate(uint32_t bytes) {
    if (!dos_memory.memory_available || dos_memory.block) return nullptr;
    // Exactly the size asked for (after the chosen misalignment), so that a write
    // past the block's end is a fault the memory checkers see. Held until the
    // process ends, as DOS holds it.
    dos_memory.memory = new (block_alignment, std::nothrow) uint8_t[bytes + dos_memory.misalignment];
    if (!dos_memory.memory) return nullptr;
    dos_memory.block = dos_memory.memory + dos_memory.misalignment;
    return dos_memory.block;
}

void dos_free(uint8_t* freed) {
    if (!freed || freed != dos_memory.block) return;
    ::operator delete[](dos_memory.memory, block_alignment);
    dos_memory.memory = dos_memory.block = nullptr;
}

void reset_dos_memory_for_tests() {
    dos_free(dos_memory.block);
    dos_memory = DosMemory{};
}

}  // namespace pc
