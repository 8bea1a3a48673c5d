#pragma once
// Plays a controller (a state machine of clips, see Animation.h) on a node: switches between its
// states as its boolean parameters change, moves the tracks' targets, and calls the handlers
// registered for the clips' events.
//
// Time. The animator runs on game time, in its Update (frame step 4, in creation order): a
// parameter set by a component updated earlier in the same frame takes effect in this frame, one
// set later in the next. At time scale 0 (and while the animator is disabled or its node
// inactive) nothing happens at all: no time passes, no transition is taken, no event fires, no
// pose is written; parameters set meanwhile take effect when time runs again.
//
// One update, with dt the frame's game time:
//   1. the transitions are tried (from any state first, then those leaving the current state,
//      each list in the controller's order); the first whose conditions all hold is taken, and
//      the new state starts at clip time 0. A transition marked atEnd is eligible only once the
//      current pass has reached the clip's end;
//   2. the current state's clip time advances by dt x the state's speed x SetSpeed, up to the
//      next event or the end of the pass, whichever comes first:
//      - reaching an event's time fires it (step 1 is then tried again: an event that sets a
//        parameter can switch the state at that very moment, the rest of dt going to the new
//        state);
//      - reaching the end of a looping clip completes a pass: atEnd transitions are tried, and
//        without one the clip starts its next pass at 0;
//      - reaching the end of a clip that does not loop holds it there (atEnd transitions are
//        eligible from then on), and the rest of dt is not used unless a transition is taken;
//   3. repeat until dt is used up; then the pose of the clip at its current time is written to
//      the targets.
// So an event fires exactly once per pass of its clip, however long the frame: a frame ten
// clip lengths long fires each event of a looping clip ten times, in order. Two guards keep a
// bad file from hanging a frame: at most 16 transitions and 1000 passes per update (the rest of
// that frame's time is dropped; the first time, it is logged).
//
// Event times are inclusive: an event at time t fires when the clip time reaches t (an event at
// 0 fires as the state starts, an event at the clip's length as it ends).
//
// Targets and poses. A track animates the Animator's own node, or the descendant its `node`
// path names, found the first time the track plays (so children a template adds after the
// Animator are found). A sprite track needs a SpriteRenderer on its target. A missing target is
// logged once and that track does nothing until Rebind(); a target destroyed later makes its
// track do nothing. Each written pose sets the animated values outright (absolute local
// values); a value no track of the current clip animates keeps what it was last given.
//
// Events. A handler is registered under an event name by a component that owns it (OnEvent);
// when an event fires, every handler registered under its name whose owner is alive is called,
// in registration order, whether or not the owner is enabled. A handler whose owner has been
// destroyed is skipped and forgotten: it does nothing. An event with no handler ever registered
// under its name is logged once. Handlers may set parameters, call Play, register or remove
// handlers and destroy things, this animator included (then the update stops at once).
//
// Errors never stop the game: an unknown parameter or state name (logged once per name), a
// missing controller file (see AnimLibrary.h), a missing track target. Nothing here allocates in
// a frame once the controller is set and every target has been found (a handler's own work
// aside).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class Node;

class Animator final : public Component {
 public:
  static constexpr int kMaxTransitionsPerUpdate = 16;
  static constexpr int kMaxPassesPerUpdate = 1000;

  Animator() = default;
  // Loads the controller at this resource path (AnimLibrary::Controller) when it awakes.
  explicit Animator(std::string controllerPath) : pendingPath_(std::move(controllerPath)) {}

  // --- controller ---
  // Replaces the controller (nullptr: none; the animator then does nothing). Every parameter
  // goes back to false and the default state starts at clip time 0; once the animator has
  // started, its pose is written at once. The path form loads through AnimLibrary::Of(world)
  // and returns false (the controller then being none) when the file is missing or refused.
  void SetController(AnimControllerPtr controller);
  bool SetController(std::string_view path);
  const AnimControllerPtr& Controller() const { return controller_; }

  // --- parameters ---
  // Unknown names are logged once each and ignored (GetBool answers false).
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // By index (AnimController::FindParameter), for code that sets one parameter often; out of
  // range is ignored.
  void SetBool(int parameter, bool value);
  bool GetBool(int parameter) const;

  // --- state ---
  // Empty without a controller.
  std::string_view CurrentState() const;
  bool IsInState(std::string_view name) const { return CurrentState() == name; }
  // Clip seconds into the current pass of the current state, in [0, clip length].
  float StateTime() const { return time_; }
  // Passes of the current state's clip completed since the state was entered (a clip that does
  // not loop completes one, at its end).
  int CompletedPasses() const { return passes_; }
  // Starts `state` at clip time 0 now, whatever the transitions say; its pose is written at
  // once when the animator has started. Unknown names are logged once and change nothing.
  bool Play(std::string_view state);
  // Parameters back to false, the default state from clip time 0 (as a new controller would).
  void Restart();
  // Multiplies every state's speed; >= 0 (other values are ignored). 1 at first.
  void SetSpeed(float speed);
  float Speed() const { return speed_; }

  // --- events ---
  // Calls `method` of `receiver` when an event called `call` fires, while `receiver` lives.
  template <class C>
  void OnEvent(std::string_view call, C& receiver, void (C::*method)()) {
    static_assert(std::is_base_of_v<Component, C>, "event handlers belong to a component");
    C* target = &receiver;
    OnEvent(call, static_cast<Component&>(receiver), [target, method] { (target->*method)(); });
  }
  // Calls `action` when an event called `call` fires, while `owner` lives.
  void OnEvent(std::string_view call, Component& owner, std::function<void()> action);
  // Forgets every handler `owner` registered.
  void RemoveEventHandlers(const Component& owner);

  // Finds every track's target again (after the node's children changed).
  void Rebind();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  enum class BindState : unsigned char { Unresolved, Bound, Missing };
  struct Binding {
    Ref<Node> node;
    Ref<SpriteRenderer> renderer;
    BindState state = BindState::Unresolved;
  };
  struct Handler {
    std::string call;
    Ref<Component> owner;
    std::function<void()> action;
    bool removed = false;
  };

  void Enter(int state);
  bool TryTransition(bool passEnded);
  bool ConditionsHold(const AnimTransition& transition) const;
  // Advances by `dt` seconds of game time; false when the animator went away meanwhile.
  bool Advance(float dt);
  // Calls the handlers of `event`; false when the update must stop (this animator destroyed or
  // disabled, or its controller gone).
  bool Fire(const AnimEvent& event);
  void WritePose();
  void Resolve(Binding& binding, const AnimTrack& track, std::size_t trackIndex);
  void Prune();
  // Logs message() the first time this animator reports `name` of that kind.
  template <class Message>
  void ReportOnce(std::string_view kind, std::string_view name, Message&& message);
  std::string Where() const;

  std::string pendingPath_;
  AnimControllerPtr controller_;
  std::vector<unsigned char> parameters_;  // one per controller parameter, 0 or 1
  std::vector<std::size_t> trackOffset_;   // per state: index of its first track in bindings_
  std::vector<Binding> bindings_;
  int state_ = -1;
  float time_ = 0;
  std::size_t nextEvent_ = 0;  // the first event of the current pass not yet fired
  int passes_ = 0;
  bool ended_ = false;  // a clip that does not loop reached its end
  float speed_ = 1;
  bool started_ = false;

  std::vector<std::unique_ptr<Handler>> handlers_;  // stable addresses while handlers run
  std::vector<std::string> handledNames_;           // every name a handler was registered under
  int dispatching_ = 0;
  bool pruneNeeded_ = false;
  std::vector<std::string> reported_;
};

}  // namespace platform
