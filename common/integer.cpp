// The slow paths of Integer: values outside the signed 64-bit range, computed with GMP over
// read-only views of the operands, the result's limbs then copied into the current region.
#include "common/integer.h"

#include <gmp.h>

#include <cstring>
#include <string>

#include "common/arena.h"
#include "common/heap_budget.h"

static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's signed long must be 64 bits wide");

namespace common {

// A big number, immutable: `size` limbs of magnitude follow it in memory, least significant
// first, the most significant one non-zero; `size` is negative for a negative number, with GMP's
// sign convention.
struct BigValue {
  std::int64_t size;

  [[nodiscard]] std::size_t limbCount() const noexcept {
    return static_cast<std::size_t>(size < 0 ? -size : size);
  }
  [[nodiscard]] const mp_limb_t* limbs() const noexcept {
    return reinterpret_cast<const mp_limb_t*>(this + 1);
  }
  [[nodiscard]] mp_limb_t* limbs() noexcept { return reinterpret_cast<mp_limb_t*>(this + 1); }
  [[nodiscard]] std::size_t bytes() const noexcept { return bytesFor(limbCount()); }
  [[nodiscard]] static std::size_t bytesFor(std::size_t limbCount) noexcept {
    return sizeof(BigValue) + limbCount * sizeof(mp_limb_t);
  }
};
static_assert(alignof(BigValue) >= alignof(mp_limb_t) && sizeof(BigValue) % sizeof(mp_limb_t) == 0);

namespace {

// GMP's own storage, for the intermediate results of the slow paths and the digits of a text,
// counts against the heap budget like every other value of the programs. GMP must not see a null
// result, and allocateCounted never returns one.
void* gmpAllocate(std::size_t bytes) { return allocateCounted(bytes); }
void* gmpReallocate(void* block, std::size_t oldBytes, std::size_t newBytes) {
  return reallocateCounted(block, oldBytes, newBytes);
}
void gmpRelease(void* block, std::size_t bytes) { releaseCounted(block, bytes); }

[[maybe_unused]] const bool gmpUsesHeapBudget =
    (mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpRelease), true);

// A copy of `value`'s limbs and sign at `storage`, which holds value.bytes().
BigValue* copyTo(void* storage, const BigValue& value) {
  return static_cast<BigValue*>(std::memcpy(storage, &value, value.bytes()));
}

// A GMP number that frees its storage when it goes, for the result of one slow path.
class Scratch {
 public:
  Scratch() { mpz_init(value_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { mpz_clear(value_); }
  operator mpz_ptr() noexcept { return value_; }  // NOLINT: used where GMP takes an mpz_t

 private:
  mpz_t value_;
};

}  // namespace

struct IntegerAccess {
  // A read-only GMP view of any value; a small one's magnitude is written into `limb`.
  static mpz_srcptr view(Integer value, mpz_t view, mp_limb_t& limb) {
    if (value.big_ != nullptr) {
      return mpz_roinit_n(view, value.big_->limbs(), static_cast<mp_size_t>(value.big_->size));
    }
    const std::int64_t small = value.small_;
    // The magnitude as unsigned, so that INT64_MIN's does not overflow.
    limb = small < 0 ? 0 - static_cast<mp_limb_t>(small) : static_cast<mp_limb_t>(small);
    return mpz_roinit_n(view, &limb, small < 0 ? -1 : (small > 0 ? 1 : 0));
  }

  // The canonical Integer of a GMP result: inline when it fits, otherwise its limbs copied into
  // the current region of the calling thread's arena.
  static Integer from(mpz_srcptr value) {
    if (mpz_fits_slong_p(value)) return Integer(static_cast<std::int64_t>(mpz_get_si(value)));
    const std::size_t limbCount = mpz_size(value);
    auto* big = static_cast<BigValue*>(threadArena.allocateBytes(BigValue::bytesFor(limbCount)));
    big->size = mpz_sgn(value) < 0 ? -static_cast<std::int64_t>(limbCount)
                                   : static_cast<std::int64_t>(limbCount);
    std::memcpy(big->limbs(), mpz_limbs_read(value), limbCount * sizeof(mp_limb_t));
    return Integer(big);
  }

  template <void (*operation)(mpz_ptr, mpz_srcptr, mpz_srcptr)>
  static Integer combine(Integer a, Integer b) {
    mpz_t viewA, viewB;
    mp_limb_t limbA, limbB;
    Scratch result;
    operation(result, view(a, viewA, limbA), view(b, viewB, limbB));
    return from(result);
  }
};

Integer Integer::fromDecimal(std::string_view digits) {
  Scratch value;
  const std::string text(digits);
  if (mpz_set_str(value, text.c_str(), 10) != 0) mpz_set_ui(value, 0);
  return IntegerAccess::from(value);
}

Integer Integer::addSlow(Integer a, Integer b) {
  return IntegerAccess::combine<mpz_add>(a, b);
}

Integer Integer::subtractSlow(Integer a, Integer b) {
  return IntegerAccess::combine<mpz_sub>(a, b);
}

int Integer::compareSlow(Integer a, Integer b) noexcept {
  // A big value lies outside every small one, so its sign alone decides against a small one.
  if (a.big_ == nullptr) return b.big_->size < 0 ? 1 : -1;
  if (b.big_ == nullptr) return a.big_->size < 0 ? -1 : 1;
  mpz_t viewA, viewB;
  mp_limb_t limbA, limbB;
  return mpz_cmp(IntegerAccess::view(a, viewA, limbA), IntegerAccess::view(b, viewB, limbB));
}

Integer CarriedInteger::copyOut(Integer value) {
  return Integer(copyTo(allocateCounted(value.big_->bytes()), *value.big_));
}

Integer CarriedInteger::landBig(Integer carried) {
  const Integer landed(copyTo(threadArena.allocateBytes(carried.big_->bytes()), *carried.big_));
  release(carried);
  return landed;
}

void CarriedInteger::release(Integer carried) noexcept {
  const BigValue* big = carried.big_;
  releaseCounted(const_cast<BigValue*>(big), big->bytes());
}

std::string bigDecimalText(const BigValue& value) {
  mpz_t view;
  const mpz_srcptr number = mpz_roinit_n(view, value.limbs(), static_cast<mp_size_t>(value.size));
  std::string text(mpz_sizeinbase(number, 10) + 2, '\0');
  mpz_get_str(text.data(), 10, number);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace common
