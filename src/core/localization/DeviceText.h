#pragma once
// A line that reads differently per input device ("tap", a key, a pad button) in the current
// language: Due() says when it must be made again, that is the first time and each time the
// device used last or the language has changed since.

#include <optional>
#include <string>

#include "platform/input/Keys.h"

namespace platform {
class World;
}

class DeviceText {
 public:
  // The device to make the line for when it is due, else nothing.
  std::optional<platform::InputDevice> Due(platform::World& world);

 private:
  int device_ = -1;
  std::string language_;
};
