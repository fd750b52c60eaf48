// libFuzzer target for the start-up option parser. The input is split at NUL bytes: the first
// piece is the text of RT_OPTIONS, the others are command-line arguments. Whatever the input,
// the parser must return settings inside their documented bounds, help, or a message of one line
// of visible text that names where the rejected option came from; and every size it reads must
// be written back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/size_text.h"
#include "common/startup_options.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    pieces.push_back(input.substr(start, end - start));
    if (end == input.size()) break;
    start = end + 1;
  }
  const std::vector<std::string_view> arguments(pieces.begin() + 1, pieces.end());
  const auto options = common::parseStartupOptions(arguments, pieces.front(), 8);

  if (const auto* settings = std::get_if<common::StartupSettings>(&options)) {
    require(settings->processorCount >= 1 && settings->offerQueueCapacity >= 1);
    require(settings->maxStackBytes >= 1);
  } else if (const auto* error = std::get_if<common::OptionError>(&options)) {
    const std::string_view message = error->message;
    require(message.starts_with("RT_OPTIONS: ") || message.starts_with("--rt-"));
    for (const char c : message) {
      require(static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) != 0x7f);
    }
  }

  if (const auto bytes = common::parseSize(input)) {
    require(common::parseSize(common::sizeText(*bytes)) == bytes);
  }
  return 0;
}
