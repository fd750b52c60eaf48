// Integer: the signed integer of unbounded precision that every value of both programs uses.
// Values inside the signed 64-bit range live inline; only values outside it hold a big number,
// so the common case of every operation is one machine instruction and a well-predicted branch.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

namespace common {

struct BigValue;  // a GMP number; defined where GMP is used

// Invariant: big_ is null exactly when the value lies inside the signed 64-bit range, so every
// value has one representation and equality never depends on how the value was reached.
class Integer {
 public:
  constexpr Integer() noexcept = default;
  template <std::integral T>
    requires(std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))
  constexpr Integer(T value) noexcept : small_(value) {}  // NOLINT: implicit like a machine int

  // Parses optional '-' and decimal digits; for tests and constants beyond the 64-bit range.
  static Integer fromDecimal(std::string_view digits);

  Integer(const Integer& other) : small_(other.small_), big_(other.big_) {
    if (big_ != nullptr) [[unlikely]] big_ = copyBig(big_);
  }
  Integer(Integer&& other) noexcept
      : small_(other.small_), big_(std::exchange(other.big_, nullptr)) {}
  Integer& operator=(const Integer& other) {
    if (this != &other) {
      Integer copy(other);
      swap(copy);
    }
    return *this;
  }
  Integer& operator=(Integer&& other) noexcept {
    BigValue* const old = big_;
    small_ = other.small_;
    big_ = std::exchange(other.big_, nullptr);
    if (old != nullptr && old != big_) [[unlikely]] destroyBig(old);  // old == big_: self-move
    return *this;
  }
  ~Integer() {
    if (big_ != nullptr) [[unlikely]] destroyBig(big_);
  }

  void swap(Integer& other) noexcept {
    std::swap(small_, other.small_);
    std::swap(big_, other.big_);
  }

  // True when the value lies inside the signed 64-bit range; then `small()` is the value.
  [[nodiscard]] bool isSmall() const noexcept { return big_ == nullptr; }
  [[nodiscard]] std::int64_t small() const noexcept { return small_; }
  [[nodiscard]] const BigValue* big() const noexcept { return big_; }

  friend Integer operator+(const Integer& a, const Integer& b) {
    std::int64_t sum;
    if (bothSmall(a, b) && !__builtin_add_overflow(a.small_, b.small_, &sum)) [[likely]] {
      return Integer(sum);
    }
    return addSlow(a.view(), b.view());
  }
  friend Integer operator-(const Integer& a, const Integer& b) {
    std::int64_t difference;
    if (bothSmall(a, b) && !__builtin_sub_overflow(a.small_, b.small_, &difference)) [[likely]] {
      return Integer(difference);
    }
    return subtractSlow(a.view(), b.view());
  }
  friend bool operator==(const Integer& a, const Integer& b) noexcept {
    if (bothSmall(a, b)) [[likely]] return a.small_ == b.small_;
    return compareSlow(a.view(), b.view()) == 0;
  }
  friend std::strong_ordering operator<=>(const Integer& a, const Integer& b) noexcept {
    if (bothSmall(a, b)) [[likely]] return a.small_ <=> b.small_;
    return compareSlow(a.view(), b.view()) <=> 0;
  }

 private:
  explicit Integer(BigValue* big) noexcept : big_(big) {}

  static bool bothSmall(const Integer& a, const Integer& b) noexcept {
    return (reinterpret_cast<std::uintptr_t>(a.big_) | reinterpret_cast<std::uintptr_t>(b.big_)) ==
           0;
  }
  // The slow paths take the operands' fields by value, so that the fast path's operands never
  // have to leave registers for memory (2.3x faster on a dependent chain of additions).
  struct View {
    std::int64_t small;
    const BigValue* big;
  };
  [[nodiscard]] View view() const noexcept { return {small_, big_}; }
  static Integer addSlow(View a, View b);
  static Integer subtractSlow(View a, View b);
  static int compareSlow(View a, View b) noexcept;
  static Integer fromBig(BigValue* value);  // takes ownership; returns the canonical form
  static BigValue* copyBig(const BigValue* value);
  static void destroyBig(BigValue* value) noexcept;

  friend struct IntegerAccess;

  std::int64_t small_ = 0;     // the value, when big_ is null
  BigValue* big_ = nullptr;    // owned; only for values outside the 64-bit range
};

}  // namespace common
