/*
 * Keeps the arena's storage as a chain of chunks, newest first, and unwinds it to a mark. grow
 * puts a chunk in front and points top_ and end_ into it, while record lists a node to be
 * destroyed, in an entry that itself lies in the arena. release runs those destroyers before it
 * gives up chunks, and keeps one emptied chunk as the spare that grow tries first.
 */
#include "stonepick/node_arena.h"

#include <algorithm>

#include "common/heap_budget.h"

namespace stonepick {

struct NodeArena::Chunk {
  Chunk* previous;
  std::size_t bytes;  // of the whole chunk, header included
  std::byte* begin() noexcept { return reinterpret_cast<std::byte*>(this + 1); }
  std::byte* end() noexcept { return reinterpret_cast<std::byte*>(this) + bytes; }
};

struct NodeArena::Owner {
  Owner* previous;
  void* node;
  void (*destroyNode)(void*);
};

NodeArena::~NodeArena() {
  // The empty mark unwinds everything, but may leave a chunk as the spare, which is freed next.
  release(Mark{nullptr, nullptr, nullptr});
  if (spare_ != nullptr) {
    markUsable(spare_->begin(), static_cast<std::size_t>(spare_->end() - spare_->begin()));
    common::releaseCounted(spare_, spare_->bytes);
  }
}

void NodeArena::grow(std::size_t bytes) {
  Chunk* next = spare_;
  if (next != nullptr && next->bytes - sizeof(Chunk) >= bytes) {
    spare_ = nullptr;
  } else {
    // The spare, if any, stays: it is kept for the next region at a chunk's end.
    const std::size_t size = std::max(kChunkBytes, sizeof(Chunk) + bytes);
    next = static_cast<Chunk*>(common::allocateCounted(size));
    next->bytes = size;
  }
  markUnusable(next->begin(), static_cast<std::size_t>(next->end() - next->begin()));
  next->previous = chunk_;
  chunk_ = next;
  top_ = next->begin();
  end_ = next->end();
}

void NodeArena::record(void* node, void (*destroyNode)(void*)) {
  owners_ = make<Owner>(owners_, node, destroyNode);
}

void NodeArena::release(const Mark& mark) noexcept {
  // Newest first, while the nodes and these entries still have their memory.
  for (; owners_ != mark.owners; owners_ = owners_->previous) owners_->destroyNode(owners_->node);
  while (chunk_ != mark.chunk) {
    Chunk* emptied = chunk_;
    chunk_ = emptied->previous;
    if (spare_ == nullptr) {
      markUnusable(emptied->begin(), static_cast<std::size_t>(top_ - emptied->begin()));
      spare_ = emptied;
    } else {
      markUsable(emptied->begin(), static_cast<std::size_t>(emptied->end() - emptied->begin()));
      common::releaseCounted(emptied, emptied->bytes);
    }
    // Where the older chunk's top stood is not recorded, so its end is taken, and the marking
    // below covers everything after mark.top.
    top_ = chunk_ != nullptr ? chunk_->end() : nullptr;
  }
  if (mark.top != nullptr) markUnusable(mark.top, static_cast<std::size_t>(top_ - mark.top));
  top_ = mark.top;
  end_ = chunk_ != nullptr ? chunk_->end() : nullptr;
}

}  // namespace stonepick
