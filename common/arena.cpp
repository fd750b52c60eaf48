#include "common/arena.h"

#include <algorithm>
#include <limits>

#include "common/heap_budget.h"
#include "common/runtime_failure.h"

namespace common {

struct Arena::Chunk {
  Chunk* previous;
  std::size_t bytes;  // of the whole chunk, header included
  std::byte* begin() noexcept { return reinterpret_cast<std::byte*>(this + 1); }
  std::byte* end() noexcept { return reinterpret_cast<std::byte*>(this) + bytes; }
};

namespace {

// Frees the thread's arena when its thread ends. Made on the first chunk of a thread's arena, so
// that a thread that never allocates pays nothing, and no access to the arena needs a guard.
struct ThreadEnd {
  ~ThreadEnd() { threadArena.releaseAll(); }
};

}  // namespace

void Arena::grow(std::size_t bytes) {
  if (this == &threadArena && chunk_ == nullptr && spare_ == nullptr) {
    static thread_local const ThreadEnd releaseAtThreadEnd;
    (void)releaseAtThreadEnd;
  }
  Chunk* next = spare_;
  if (next != nullptr && next->bytes - sizeof(Chunk) >= bytes) {
    spare_ = nullptr;
  } else {
    // The spare, if any, stays: it is kept for the next region at a chunk's end.
    if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(Chunk)) failOutOfMemory();
    const std::size_t size = std::max(kChunkBytes, sizeof(Chunk) + bytes);
    next = static_cast<Chunk*>(allocateCounted(size));
    next->bytes = size;
  }
  markUnusable(next->begin(), static_cast<std::size_t>(next->end() - next->begin()));
  next->previous = chunk_;
  chunk_ = next;
  top_ = next->begin();
  end_ = next->end();
}

void Arena::release(const Mark& mark) noexcept {
  while (chunk_ != mark.chunk) {
    Chunk* emptied = chunk_;
    chunk_ = emptied->previous;
    if (spare_ == nullptr) {
      markUnusable(emptied->begin(), static_cast<std::size_t>(top_ - emptied->begin()));
      spare_ = emptied;
    } else {
      markUsable(emptied->begin(), static_cast<std::size_t>(emptied->end() - emptied->begin()));
      releaseCounted(emptied, emptied->bytes);
    }
    top_ = chunk_ != nullptr ? chunk_->end() : nullptr;
  }
  if (mark.top != nullptr) markUnusable(mark.top, static_cast<std::size_t>(top_ - mark.top));
  top_ = mark.top;
  end_ = chunk_ != nullptr ? chunk_->end() : nullptr;
}

void Arena::releaseAll() noexcept {
  release(Mark{nullptr, nullptr});
  if (spare_ != nullptr) {
    markUsable(spare_->begin(), static_cast<std::size_t>(spare_->end() - spare_->begin()));
    releaseCounted(spare_, spare_->bytes);
    spare_ = nullptr;
  }
}

}  // namespace common
