// Reads any bytes as a replay file. Invariants: the reader never crashes or throws; a refusal
// names the file; a file it takes writes out again as bytes it reads back to the same replay.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/replay/ReplayFile.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto replay = platform::ReplayFormat::Decode(bytes, "fuzz.rpl", &error);
  if (!replay) {
    Check(error.find("fuzz.rpl") != std::string::npos);
    return 0;
  }
  const std::string again = platform::ReplayFormat::Encode(*replay);
  std::string error2;
  const auto back = platform::ReplayFormat::Decode(again, "again.rpl", &error2);
  Check(back.has_value());
  Check(platform::ReplayFormat::Encode(*back) == again);
  Check(back->frames.size() == replay->frames.size());
  Check(back->header == replay->header);
  return 0;
}
