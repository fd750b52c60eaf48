// The storage of the programs' values: each thread has one bump arena, whose regions are released
// in the reverse order of their opening. Everything made while a region is open (stonepick's
// rows, boards and move lists, and the big numbers of Integer on every thread) lives until that
// region is released, and one release frees it all at once. What is made outside every region
// lives until the thread ends.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace common {

// Invariant: storage is handed out from chunks counted against the heap budget, and stays valid
// until the release of the first mark taken before it. Nothing in an arena has a destructor to
// run: a release only moves the top back, so what lives in it must be trivially destructible.
class Arena {
 public:
  struct Chunk;
  struct Mark {
    Chunk* chunk;
    std::byte* top;
  };

  constexpr Arena() noexcept = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  // No destructor, so that the thread's arena costs no guard on access; releaseAll frees the
  // chunks, and a thread's arena is released when the thread ends.

  // `make<Node>(args...)` builds a node in the arena; never returns null.
  template <typename Node, typename... Args>
  [[nodiscard]] Node* make(Args&&... args) {
    return new (allocateFor<Node>(1)) Node{std::forward<Args>(args)...};
  }

  // Storage for `count` nodes, one bump for all.
  template <typename Node>
  [[nodiscard]] void* allocateFor(std::size_t count) {
    static_assert(alignof(Node) <= kAlignment && sizeof(Node) % kAlignment == 0);
    static_assert(std::is_trivially_destructible_v<Node>, "a release runs no destructor");
    return bump(count * sizeof(Node));
  }

  // `bytes` of storage aligned for any pointer or machine integer; never returns null.
  [[nodiscard]] void* allocateBytes(std::size_t bytes) {
    return bump((bytes + kAlignment - 1) & ~(kAlignment - 1));
  }

  // `mark()` names the current end of the arena; `release(mark)` frees everything made since.
  [[nodiscard]] Mark mark() const noexcept { return {chunk_, top_}; }
  void release(const Mark& mark) noexcept;
  // Frees every chunk; the arena is then empty, as if new.
  void releaseAll() noexcept;

  static constexpr std::size_t kChunkBytes = 8192;  // the first chunk alone passes a 1k heap limit
  static constexpr std::size_t kAlignment = alignof(void*);

 private:
  // Under AddressSanitizer the storage outside every live allocation is poisoned, so that a read
  // after the release of its region is reported; otherwise these do nothing.
  static void markUsable(void* storage, std::size_t bytes) noexcept;
  static void markUnusable(void* storage, std::size_t bytes) noexcept;

  // `bytes`, a multiple of kAlignment, from the top of the arena.
  void* bump(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - top_) < bytes) [[unlikely]] {
      grow(bytes);
    }
    void* storage = top_;
    top_ += bytes;
    markUsable(storage, bytes);
    return storage;
  }
  void grow(std::size_t bytes);

  Chunk* chunk_ = nullptr;  // the chunk being filled; earlier chunks hang below it
  std::byte* top_ = nullptr;
  std::byte* end_ = nullptr;
  Chunk* spare_ = nullptr;  // one emptied chunk kept, so a region at a chunk's end doesn't thrash
};

#if defined(__SANITIZE_ADDRESS__)
inline void Arena::markUsable(void* storage, std::size_t bytes) noexcept {
  __asan_unpoison_memory_region(storage, bytes);
}
inline void Arena::markUnusable(void* storage, std::size_t bytes) noexcept {
  __asan_poison_memory_region(storage, bytes);
}
#else
inline void Arena::markUsable(void*, std::size_t) noexcept {}
inline void Arena::markUnusable(void*, std::size_t) noexcept {}
#endif

// The calling thread's arena. Constant-initialised and without a destructor, so that using it
// costs what a global costs.
constinit inline thread_local Arena threadArena;

// A region of the calling thread's arena: everything made on this thread while it is open is
// freed when it closes.
class Region {
 public:
  Region() noexcept : mark_(threadArena.mark()) {}
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  ~Region() { threadArena.release(mark_); }

 private:
  Arena::Mark mark_;
};

}  // namespace common
