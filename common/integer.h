// Integer: the signed integer of unbounded precision that every value of both programs uses. It
// is a plain value of 16 bytes, trivially copyable, so that it is passed and returned in
// registers: a value inside the signed 64-bit range lives inline, and only a value outside it
// refers to a big number, so the common case of every operation is one machine instruction and
// a well-predicted branch.
//
// Lifetime: a big number is immutable and lives in the region of its thread's arena (arena.h)
// that was open when it was made, until that region is released; copies of an Integer share it,
// and values made outside every region (constants made at start-up among them) live as long as
// their thread. The one way for a value to outlive its region, or to pass to another thread, is
// to be carried out of it by CarriedInteger, which copies a big number to storage of its own.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace common {

struct BigValue;  // the limbs of a big number; defined where GMP is used

// Invariant: big_ is null exactly when the value lies inside the signed 64-bit range (and then
// small_ is the value), so every value has one representation and equality never depends on how
// the value was reached.
class Integer {
 public:
  constexpr Integer() noexcept = default;
  template <std::integral T>
    requires(std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))
  constexpr Integer(T value) noexcept : small_(value) {}  // NOLINT: implicit like a machine int

  // Parses optional '-' and decimal digits; for tests and constants beyond the 64-bit range.
  static Integer fromDecimal(std::string_view digits);

  // True when the value lies inside the signed 64-bit range; then `small()` is the value, and
  // otherwise it is 0.
  [[nodiscard]] constexpr bool isSmall() const noexcept { return big_ == nullptr; }
  [[nodiscard]] constexpr std::int64_t small() const noexcept { return small_; }
  [[nodiscard]] constexpr const BigValue* big() const noexcept { return big_; }

  friend constexpr Integer operator+(Integer a, Integer b) {
    std::int64_t sum;
    if (bothSmall(a, b) && !__builtin_add_overflow(a.small_, b.small_, &sum)) [[likely]] {
      return Integer(sum);
    }
    return addSlow(a, b);
  }
  friend constexpr Integer operator-(Integer a, Integer b) {
    std::int64_t difference;
    if (bothSmall(a, b) && !__builtin_sub_overflow(a.small_, b.small_, &difference)) [[likely]] {
      return Integer(difference);
    }
    return subtractSlow(a, b);
  }
  friend constexpr bool operator==(Integer a, Integer b) noexcept {
    if (bothSmall(a, b)) [[likely]] return a.small_ == b.small_;
    return compareSlow(a, b) == 0;
  }
  friend constexpr std::strong_ordering operator<=>(Integer a, Integer b) noexcept {
    if (bothSmall(a, b)) [[likely]] return a.small_ <=> b.small_;
    return compareSlow(a, b) <=> 0;
  }

 private:
  explicit Integer(const BigValue* big) noexcept : big_(big) {}

  static constexpr bool bothSmall(Integer a, Integer b) noexcept {
    return a.big_ == nullptr && b.big_ == nullptr;
  }
  // Out of line and cold, with the operands by value, so that the fast path's operands never
  // have to leave registers for memory and the calls' setup stays off the fast path (nfib by
  // plain recursion: 22.9 to 21.8 instructions a call).
  [[gnu::cold]] static Integer addSlow(Integer a, Integer b);
  [[gnu::cold]] static Integer subtractSlow(Integer a, Integer b);
  [[gnu::cold]] static int compareSlow(Integer a, Integer b) noexcept;

  friend struct IntegerAccess;
  friend class CarriedInteger;

  std::int64_t small_ = 0;        // the value, when big_ is null; otherwise 0
  const BigValue* big_ = nullptr;  // in its region; only for values outside the 64-bit range
};

static_assert(std::is_trivially_copyable_v<Integer>, "Integer is passed in registers");
static_assert(sizeof(Integer) == 16);

// A value carried out of the region that made it: a big number is copied to storage of its own,
// counted against the heap budget, so that it outlives the release of that region and may be
// handed to another thread. `land()` makes it an Integer of the current region of the calling
// thread again and frees the copy. A small value is carried as it is, with no copy.
class CarriedInteger {
 public:
  explicit CarriedInteger(Integer value) : value_(value) {
    if (!value.isSmall()) [[unlikely]] value_ = copyOut(value);
  }
  CarriedInteger(CarriedInteger&& other) noexcept : value_(other.value_) { other.value_ = 0; }
  CarriedInteger& operator=(CarriedInteger&&) = delete;
  ~CarriedInteger() {
    if (!value_.isSmall()) [[unlikely]] release(value_);
  }

  [[nodiscard]] Integer land() && {
    const Integer value = value_;
    if (value.isSmall()) [[likely]] return value;
    value_ = 0;
    return landBig(value);
  }

 private:
  static Integer copyOut(Integer value);  // to storage of its own
  static Integer landBig(Integer carried);  // into the current region; frees the copy
  static void release(Integer carried) noexcept;

  Integer value_;  // its big number, if any, is owned here
};

}  // namespace common
