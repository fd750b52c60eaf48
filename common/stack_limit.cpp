#include "common/stack_limit.h"

namespace common {

void limitStackFromHere(std::size_t maxBytes) noexcept {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  stackFloor = here > maxBytes ? here - maxBytes : 1;
}

}  // namespace common
