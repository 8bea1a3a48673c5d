#include "combat/Character.h"

namespace {
struct Nothing {
  void Do() {}
};
Nothing nothing;
}  // namespace

const ActionEvent& Character::NoAction() {
  static const ActionEvent none = ActionEvent::Bind(nothing, &Nothing::Do);
  return none;
}

void Character::DieEventClear() {
  DieEvent.Clear();
  DieEvent.Subscribe(NoAction());
}

void Character::Die() {
  DieEvent.Raise();
}
