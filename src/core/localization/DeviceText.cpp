/*
 * Compares the last used device and the current language with the remembered pair.
 */
#include "core/localization/DeviceText.h"

#include "core/localization/LocalizationManager.h"
#include "platform/backend/Input.h"
#include "platform/scene/World.h"

std::optional<platform::InputDevice> DeviceText::Due(platform::World& world) {
  const platform::InputDevice device = world.Service<platform::Input>().LastDevice();
  const std::string& language = LocalizationManager::GetInstance().language;
  if (static_cast<int>(device) == device_ && language == language_) return std::nullopt;
  // Remembered before returning, so a change is reported once and the caller must make the line
  // then.
  device_ = static_cast<int>(device);
  language_ = language;
  return device;
}
