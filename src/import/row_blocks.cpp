// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/row_blocks.h"

#include <atomic>
#include <cstdint>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HL_ROW_BLOCKS_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HL_ROW_BLOCKS_ON_HEAP 1
#endif
#if defined(__linux__) && !defined(HL_ROW_BLOCKS_ON_HEAP)
#define HL_ROW_BLOCKS_MAPPED 1
#include <sys/mman.h>
#endif

namespace row_blocks {
namespace {

constexpr std::size_t kBlockBytes = std::size_t(2) << 20; // one huge page
constexpr std::size_t kHeaderBytes = 64; // keeps the rows after it aligned
// A larger row gets a block of its own, so that it wastes no shared one.
constexpr std::size_t kLargestShared = kBlockBytes / 8;

// At the start of every block, which starts at a multiple of kBlockBytes: a
// row finds its block by rounding its address down.
struct TBlockHeader {
    std::atomic<std::size_t> Live; // rows handed out and not freed, plus the filling thread
    std::size_t Bytes;
};
static_assert(sizeof(TBlockHeader) <= kHeaderBytes);

char *NewBlock(std::size_t bytes)
{
#if defined(HL_ROW_BLOCKS_MAPPED)
    // Mapped with room to start at a block boundary, the rest unmapped.
    void *raw = mmap(
        nullptr, bytes + kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kBlockBytes - 1) & ~(kBlockBytes - 1);
    const std::uintptr_t end = start + bytes + kBlockBytes;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (end > aligned + bytes)
        munmap(reinterpret_cast<void *>(aligned + bytes), end - aligned - bytes);
    // One fault a block instead of one a 4 KB page; only a hint.
    madvise(reinterpret_cast<void *>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(aligned);
#else
    // Sanitizer builds keep the blocks on the heap, where leak checks see into them.
    return static_cast<char *>(::operator new(bytes, std::align_val_t(kBlockBytes)));
#endif
}

void DeleteBlock(char *block, std::size_t bytes) noexcept
{
#if defined(HL_ROW_BLOCKS_MAPPED)
    munmap(block, bytes);
#else
    (void)bytes;
    ::operator delete(block, std::align_val_t(kBlockBytes));
#endif
}

char *StartBlock(std::size_t bytes, std::size_t live)
{
    char *block = NewBlock(bytes);
    ::new (block) TBlockHeader { live, bytes };
    return block;
}

void Release(char *block) noexcept
{
    auto *header = reinterpret_cast<TBlockHeader *>(block);
    if (header->Live.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    const std::size_t bytes = header->Bytes;
    header->~TBlockHeader();
    DeleteBlock(block, bytes);
}

// The block this thread fills; it counts as one more user of the block, so
// that the block stays while rows may still go into it.
struct TFilling {
    char *Block = nullptr;
    std::size_t Used = 0;

    ~TFilling() { Drop(); }
    void Drop() noexcept
    {
        if (Block)
            Release(Block);
        Block = nullptr;
    }
};

thread_local TFilling gFilling;

} // namespace

void *Allocate(std::size_t bytes)
{
    bytes = (bytes + 15) & ~std::size_t(15);
    if (bytes > kLargestShared) {
        const std::size_t total = (kHeaderBytes + bytes + 4095) & ~std::size_t(4095);
        return StartBlock(total, 1) + kHeaderBytes;
    }
    TFilling &filling = gFilling;
    if (!filling.Block || filling.Used + bytes > kBlockBytes) {
        char *block = StartBlock(kBlockBytes, 1);
        filling.Drop();
        filling.Block = block;
        filling.Used = kHeaderBytes;
    }
    reinterpret_cast<TBlockHeader *>(filling.Block)->Live.fetch_add(1, std::memory_order_relaxed);
    void *row = filling.Block + filling.Used;
    filling.Used += bytes;
    return row;
}

void Free(void *memory) noexcept
{
    if (!memory)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    Release(reinterpret_cast<char *>(address & ~(kBlockBytes - 1)));
}

} // namespace row_blocks
