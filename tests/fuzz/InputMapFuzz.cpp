// Reads any bytes as an input bindings file. Invariants: the reader never crashes or throws;
// a file it reports on names itself; whatever it kept writes out as a file that reads back to
// the same bindings; every binding string it can write parses back to the same binding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/ActionMap.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::LogCapture* capture = new platform::LogCapture();  // keep the output quiet
  static platform::World* world = new platform::World();
  platform::ActionMap& map = platform::ActionMap::Of(*world);
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  map.ResetToDefaults();
  capture->Clear();
  const bool ok = map.Load(text, "fuzz.json");
  if (!ok) Check(capture->Contains(platform::LogLevel::Error, "fuzz.json"));
  for (int i = 0; i < platform::kActionCount; ++i) {
    for (const platform::Binding& b : map.Bindings(static_cast<platform::Action>(i))) {
      Check(b.IsStick() == platform::IsStickAction(static_cast<platform::Action>(i)));
      const auto again = platform::Binding::Parse(b.ToString());
      Check(again.has_value() && again->ToString() == b.ToString());
    }
  }
  const std::string written = map.ToJson();
  map.ResetToDefaults();
  Check(map.Load(written, "written.json"));
  Check(map.ToJson() == written);

  // The raw bytes as one binding string.
  std::string why;
  if (const auto b = platform::Binding::Parse(text, &why)) {
    Check(platform::Binding::Parse(b->ToString()).has_value());
  } else {
    Check(!why.empty());
  }
  return 0;
}
