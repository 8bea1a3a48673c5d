/*
 * Holds the process's one service, which is never null: it starts as a NullPublisher, and
 * installing null puts a new one in.
 */
#include "platform/services/Publisher.h"

namespace platform {
namespace {
std::unique_ptr<PublisherService>& Slot() {
  static std::unique_ptr<PublisherService> service = std::make_unique<NullPublisher>();
  return service;
}
}  // namespace

PublisherService& Publisher::Get() { return *Slot(); }

void Publisher::Install(std::unique_ptr<PublisherService> service) {
  // Assigning destroys the service held before, so references from an earlier Get must not be used
  // afterwards.
  Slot() = service ? std::move(service) : std::make_unique<NullPublisher>();
}

}  // namespace platform
