// The storage of stonepick's rows, boards and move lists: a bump arena whose regions are
// released in the reverse order of their making. The search is depth-first, so everything a
// child node builds is dead once the child returns, and one release frees it all at once.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace stonepick {

// Invariant: nodes are handed out from chunks counted against the heap budget; a node lives
// until the release of the first mark taken before it. Nodes that own heap storage of their
// own (a cell holding a big Integer) are recorded and destroyed by that release, so releasing
// without running every destructor never leaks.
class NodeArena {
 public:
  struct Chunk;
  struct Owner;
  struct Mark {
    Chunk* chunk;
    std::byte* top;
    Owner* owners;
  };

  constexpr NodeArena() noexcept = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  ~NodeArena();  // frees every chunk, destroying what is still recorded

  // `make<Node>(args...)` builds a node in the arena; never returns null.
  template <typename Node, typename... Args>
  [[nodiscard]] Node* make(Args&&... args) {
    return construct<Node>(allocateFor<Node>(1), std::forward<Args>(args)...);
  }

  // Storage for `count` nodes, one bump for all, each then built with `construct`.
  template <typename Node>
  [[nodiscard]] void* allocateFor(std::size_t count) {
    static_assert(alignof(Node) <= kAlignment && sizeof(Node) % kAlignment == 0);
    return allocate(count * sizeof(Node));
  }
  template <typename Node, typename... Args>
  Node* construct(void* storage, Args&&... args) {
    Node* node = new (storage) Node{std::forward<Args>(args)...};
    if constexpr (requires { node->ownsHeapStorage(); }) {
      if (node->ownsHeapStorage()) [[unlikely]]
        record(node, &destroy<Node>);
    }
    return node;
  }

  // `mark()` names the current end of the arena; `release(mark)` frees every node made since.
  [[nodiscard]] Mark mark() const noexcept { return {chunk_, top_, owners_}; }
  void release(const Mark& mark) noexcept;

  static constexpr std::size_t kChunkBytes = 8192;  // the first chunk alone passes a 1k heap limit

 private:
  static constexpr std::size_t kAlignment = alignof(void*);

  void* allocate(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - top_) < bytes) [[unlikely]] {
      grow(bytes);
    }
    void* node = top_;
    top_ += bytes;
    markUsable(node, bytes);
    return node;
  }
  // Under AddressSanitizer the storage outside every live node is poisoned, so that a read of
  // a node after the release of its region is reported; otherwise these do nothing.
  static void markUsable(void* storage, std::size_t bytes) noexcept;
  static void markUnusable(void* storage, std::size_t bytes) noexcept;
  void grow(std::size_t bytes);
  void record(void* node, void (*destroyNode)(void*));
  template <typename Node>
  static void destroy(void* node) noexcept {
    static_cast<Node*>(node)->~Node();
  }

  Chunk* chunk_ = nullptr;  // the chunk being filled; earlier chunks hang below it
  std::byte* top_ = nullptr;
  std::byte* end_ = nullptr;
  Owner* owners_ = nullptr;  // nodes to destroy on release, the newest first
  Chunk* spare_ = nullptr;   // one emptied chunk kept, so a region at a chunk's end doesn't thrash
};

#if defined(__SANITIZE_ADDRESS__)
inline void NodeArena::markUsable(void* storage, std::size_t bytes) noexcept {
  __asan_unpoison_memory_region(storage, bytes);
}
inline void NodeArena::markUnusable(void* storage, std::size_t bytes) noexcept {
  __asan_poison_memory_region(storage, bytes);
}
#else
inline void NodeArena::markUsable(void*, std::size_t) noexcept {}
inline void NodeArena::markUnusable(void*, std::size_t) noexcept {}
#endif

// The arena of stonepick's logic, which runs on one thread.
constinit inline NodeArena nodeArena;

// A region of `nodeArena`: everything made while it is open is freed when it closes.
class ArenaRegion {
 public:
  ArenaRegion() noexcept : mark_(nodeArena.mark()) {}
  ArenaRegion(const ArenaRegion&) = delete;
  ArenaRegion& operator=(const ArenaRegion&) = delete;
  ~ArenaRegion() { nodeArena.release(mark_); }

 private:
  NodeArena::Mark mark_;
};

}  // namespace stonepick
