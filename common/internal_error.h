// InternalError: raised by the programs' logic when a function is called outside the cases it
// handles. Nothing catches it but the top-level handler, which reports it and ends the run.
#pragma once

#include <string_view>

namespace common {

struct InternalError {
  std::string_view location;  // where the failing function is defined
  std::string_view details;   // what failed, e.g. "function makeAMoveHelper"
};

}  // namespace common
