// The slow paths of Integer: values outside the signed 64-bit range, computed with GMP.
#include "common/integer.h"

#include <gmp.h>

#include <climits>
#include <new>
#include <string>

#include "common/heap_budget.h"

static_assert(sizeof(long) == sizeof(std::int64_t), "GMP's signed long must be 64 bits wide");

namespace common {

struct BigValue {
  mpz_t value;
};

namespace {

// GMP's limbs count against the heap budget like every other value of the programs. GMP must
// not see a null result, and allocateCounted never returns one.
void* gmpAllocate(std::size_t bytes) { return allocateCounted(bytes); }
void* gmpReallocate(void* block, std::size_t oldBytes, std::size_t newBytes) {
  return reallocateCounted(block, oldBytes, newBytes);
}
void gmpRelease(void* block, std::size_t bytes) { releaseCounted(block, bytes); }

[[maybe_unused]] const bool gmpUsesHeapBudget =
    (mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpRelease), true);


BigValue* newBig() {
  auto* big = new (allocateCounted(sizeof(BigValue))) BigValue;
  mpz_init(big->value);
  return big;
}

}  // namespace

struct IntegerAccess {
  // An mpz_t view of any operand: small values are set into `scratch`.
  static const __mpz_struct* asMpz(Integer::View value, mpz_t scratch) {
    if (value.big != nullptr) return value.big->value;
    mpz_set_si(scratch, value.small);
    return scratch;
  }

  template <typename Operation>
  static Integer combine(Integer::View a, Integer::View b, Operation operation) {
    mpz_t scratchA;
    mpz_t scratchB;
    mpz_init(scratchA);
    mpz_init(scratchB);
    BigValue* result = newBig();
    operation(result->value, asMpz(a, scratchA), asMpz(b, scratchB));
    mpz_clear(scratchA);
    mpz_clear(scratchB);
    return Integer::fromBig(result);
  }
};

Integer Integer::fromBig(BigValue* value) {
  if (mpz_fits_slong_p(value->value)) {
    const std::int64_t small = mpz_get_si(value->value);
    destroyBig(value);
    return Integer(small);
  }
  return Integer(value);
}

Integer Integer::fromDecimal(std::string_view digits) {
  BigValue* value = newBig();
  const std::string text(digits);
  if (mpz_set_str(value->value, text.c_str(), 10) != 0) mpz_set_ui(value->value, 0);
  return fromBig(value);
}

Integer Integer::addSlow(View a, View b) {
  return IntegerAccess::combine(a, b, mpz_add);
}

Integer Integer::subtractSlow(View a, View b) {
  return IntegerAccess::combine(a, b, mpz_sub);
}

int Integer::compareSlow(View a, View b) noexcept {
  // A big value lies outside every small one, so only two big values need GMP.
  if (a.big == nullptr) return -mpz_sgn(b.big->value);
  if (b.big == nullptr) return mpz_sgn(a.big->value);
  return mpz_cmp(a.big->value, b.big->value);
}

BigValue* Integer::copyBig(const BigValue* value) {
  BigValue* copy = newBig();
  mpz_set(copy->value, value->value);
  return copy;
}

void Integer::destroyBig(BigValue* value) noexcept {
  mpz_clear(value->value);
  value->~BigValue();
  releaseCounted(value, sizeof(BigValue));
}

std::string bigDecimalText(const BigValue& value) {
  std::string text(mpz_sizeinbase(value.value, 10) + 2, '\0');
  mpz_get_str(text.data(), 10, value.value);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

}  // namespace common
