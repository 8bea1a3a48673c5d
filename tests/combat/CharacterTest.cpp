/*
 * These tests pin down how a character's death event keeps and calls its subscribers. Handlers
 * append their names to one shared journal, so comparing it with an expected list checks which
 * ones ran, how often and in what order. Clearing the event leaves a single do-nothing subscriber,
 * which adds to the count but writes nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/Character.h"
#include "combat/CombatTestKit.h"
#include "support/TestWorld.h"

namespace {

// Handlers that write their name into a shared journal.
struct Journal {
  std::vector<std::string> calls;
};
// Two operations on one object let the tests tell apart subscriptions that differ only in the
// method or only in the object.
struct Handler {
  Journal* journal = nullptr;
  std::string name;
  void Run() { journal->calls.push_back(name); }
  void Other() { journal->calls.push_back(name + ".other"); }
};

class CharacterTest : public TestWorld {
 protected:
  RecordingCharacter& character =
      RecordingCharacter::Make(scene(), CharacterType::Enemy, {0, 0, 0});
  Journal journal;
  Handler own{&journal, "own"};
  Handler level{&journal, "level"};
};

// A new character's list is empty, without even the do-nothing subscriber, and dying must still
// work.
TEST_F(CharacterTest, ANewCharacterStartsReadyAndItsDeathReachesNobody) {
  EXPECT_EQ(character.nowState, CharacterState::无);
  EXPECT_EQ(character.DieEvent.Count(), 0u);
  character.Die();
  EXPECT_TRUE(journal.calls.empty());
}

TEST_F(CharacterTest, ClearThenTwoSubscriptionsCallsBothInOrderAndNothingElse) {
  character.DieEventClear();
  character.DieEvent.Subscribe(ActionEvent::Bind(own, &Handler::Run));
  character.DieEvent.Subscribe(ActionEvent::Bind(level, &Handler::Run));
  character.Die();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"own", "level"}));
  // The list holds the do-nothing subscriber first, then the two.
  EXPECT_EQ(character.DieEvent.Count(), 3u);
  EXPECT_TRUE(character.DieEvent.Contains(Character::NoAction()));
}

TEST_F(CharacterTest, ClearingTwiceLeavesOneDoNothingSubscriber) {
  character.DieEventClear();
  character.DieEventClear();
  EXPECT_EQ(character.DieEvent.Count(), 1u);
  character.DieEvent.Subscribe(ActionEvent::Bind(own, &Handler::Run));
  character.Die();
  EXPECT_EQ(journal.calls, std::vector<std::string>{"own"});
}

// Clearing before subscribing is what keeps the count at one per death; without it the second
// death would call the handler twice and the journal would hold three entries.
TEST_F(CharacterTest, ReinitialisingBetweenDeathsRunsEachHandlerOncePerDeath) {
  auto init = [&] {
    character.DieEventClear();
    character.DieEvent.Subscribe(ActionEvent::Bind(own, &Handler::Run));
  };
  init();
  character.Die();
  init();
  character.Die();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"own", "own"}));
}

TEST_F(CharacterTest, UnsubscribeRemovesTheLatestEqualSubscriptionOnly) {
  character.DieEventClear();
  const ActionEvent ownRun = ActionEvent::Bind(own, &Handler::Run);
  character.DieEvent.Subscribe(ownRun);
  character.DieEvent.Subscribe(ActionEvent::Bind(level, &Handler::Run));
  character.DieEvent.Subscribe(ActionEvent::Bind(own, &Handler::Run));  // a second, equal one
  // Not equal: another operation of the same object, the same operation of another object.
  character.DieEvent.Unsubscribe(ActionEvent::Bind(own, &Handler::Other));
  Handler stranger{&journal, "stranger"};
  character.DieEvent.Unsubscribe(ActionEvent::Bind(stranger, &Handler::Run));
  // One do-nothing subscriber plus own, level and own again: neither unequal request removed
  // anything.
  EXPECT_EQ(character.DieEvent.Count(), 4u);

  character.DieEvent.Unsubscribe(ownRun);
  character.Die();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"own", "level"}))
      << "the later 'own' went, the earlier one stays before 'level'";
}

// A raise works through the subscribers it started with. The first death therefore still reaches
// level after the list has been rebuilt, while the second finds only the handler that re-added
// itself, giving three entries in all.
TEST_F(CharacterTest, AHandlerThatReinitialisesDuringTheRaiseTakesEffectNextTime) {
  struct Reiniter {
    Character* character;
    Journal* journal;
    void Run() {
      journal->calls.push_back("reinit");
      character->DieEventClear();
      character->DieEvent.Subscribe(ActionEvent::Bind(*this, &Reiniter::Run));
    }
  } reiniter{&character, &journal};
  character.DieEventClear();
  character.DieEvent.Subscribe(ActionEvent::Bind(reiniter, &Reiniter::Run));
  character.DieEvent.Subscribe(ActionEvent::Bind(level, &Handler::Run));
  character.Die();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"reinit", "level"}));
  character.Die();
  EXPECT_EQ(journal.calls, (std::vector<std::string>{"reinit", "level", "reinit"}));
}

}  // namespace
