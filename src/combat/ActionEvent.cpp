#include "combat/ActionEvent.h"

#include <algorithm>
#include <array>
#include <iterator>

void ActionEventList::Unsubscribe(const ActionEvent& event) {
  auto found = std::find(subscribers_.rbegin(), subscribers_.rend(), event);
  if (found != subscribers_.rend()) subscribers_.erase(std::next(found).base());
}

void ActionEventList::Raise() const {
  // A handler may subscribe or unsubscribe while we raise (a death handler re-initialising the
  // character), so the raise walks a copy of the list as it began: on the stack for the usual
  // few subscribers, on the heap beyond that.
  constexpr std::size_t kInline = 8;
  const std::size_t count = subscribers_.size();
  if (count <= kInline) {
    std::array<ActionEvent, kInline> snapshot;
    std::copy(subscribers_.begin(), subscribers_.end(), snapshot.begin());
    for (std::size_t i = 0; i < count; ++i) snapshot[i]();
    return;
  }
  const std::vector<ActionEvent> snapshot = subscribers_;
  for (const ActionEvent& event : snapshot) event();
}

bool ActionEventList::Contains(const ActionEvent& event) const {
  return std::find(subscribers_.begin(), subscribers_.end(), event) != subscribers_.end();
}
