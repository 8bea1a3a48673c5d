/*
 * Plays a controller on a node. Each Update lets Advance spend the frame's time: it takes
 * transitions, moves clip time from one event or clip end to the next and calls handlers through
 * Fire; WritePose then applies the tracks to their nodes. SetController sizes the parameter values
 * and the track bindings to the controller, and the other methods index them without further
 * checks. No pose is written before Start has run. Handlers may call back into the Animator, so
 * Advance and Fire check its state again after each call.
 */
#include "platform/anim/Animator.h"
#include "platform/assets/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/anim/AnimLibrary.h"
#include "platform/log/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/World.h"

namespace platform {
namespace {}  // namespace

// `message` is a callable, so its text is built only for the first report. Keys are kind, newline
// and name: "parameter" with "Fire" is stored as 14 characters. A reported name stays quiet even
// after the controller is replaced.
template <class Message>
void Animator::ReportOnce(std::string_view kind, std::string_view name, Message&& message) {
  // Compared in place: an unknown name set every frame must not build a string every frame.
  for (const std::string& r : reported_) {
    if (r.size() == kind.size() + 1 + name.size() && r.starts_with(kind) &&
        r[kind.size()] == '\n' && std::string_view(r).substr(kind.size() + 1) == name) {
      return;
    }
  }
  std::string key(kind);
  key += '\n';
  key += name;
  reported_.push_back(std::move(key));
  Log::Error(message());
}

// --- controller ---

void Animator::SetController(AnimControllerPtr controller) {
  controller_ = std::move(controller);
  // One value per parameter, all false.
  parameters_.assign(controller_ ? controller_->parameters.size() : 0, 0);
  trackOffset_.clear();
  bindings_.clear();
  state_ = -1;
  if (!controller_) return;
  std::size_t tracks = 0;
  // Bindings of all states lie in one array, and trackOffset_ holds where each state's part
  // begins. States with 2, 0 and 3 tracks get offsets 0, 2 and 2, with 5 bindings in all. Every
  // state must have a clip by now, even an empty one.
  for (const AnimState& state : controller_->states) {
    trackOffset_.push_back(tracks);
    tracks += state.clip->tracks.size();
  }
  bindings_.resize(tracks);
  Enter(controller_->defaultState);
  if (started_) WritePose();
}

// A failed load still replaces the controller: the Animator is then left without one.
bool Animator::SetController(std::string_view path) {
  AnimControllerPtr controller = AnimLibrary::Of(GetWorld()).Controller(path);
  const bool loaded = controller != nullptr;
  SetController(std::move(controller));
  return loaded;
}

// Bindings and event handlers are kept; only parameters and playback start over.
void Animator::Restart() {
  if (!controller_) return;
  std::fill(parameters_.begin(), parameters_.end(), 0);
  Enter(controller_->defaultState);
  if (started_) WritePose();
}

void Animator::SetSpeed(float speed) {
  // A negative, infinite or NaN speed is ignored and the old one stays. Zero pauses the clip,
  // though transitions are still tried.
  if (speed >= 0 && std::isfinite(speed)) speed_ = speed;
}

// --- parameters ---

void Animator::SetBool(std::string_view name, bool value) {
  const int index = controller_ ? controller_->FindParameter(name) : -1;
  if (index < 0) {
    ReportOnce("parameter", name, [&] {
      return Where() + ": no parameter " + Quoted(name) +
             (controller_ ? " in " + controller_->file : " (no controller)");
    });
    return;
  }
  parameters_[static_cast<std::size_t>(index)] = value ? 1 : 0;
}

// An unknown name reads as false and, unlike in SetBool, is not logged.
bool Animator::GetBool(std::string_view name) const {
  return controller_ ? GetBool(controller_->FindParameter(name)) : false;
}

// An index out of range, such as the -1 of a failed lookup, is ignored without a message.
void Animator::SetBool(int parameter, bool value) {
  if (parameter >= 0 && static_cast<std::size_t>(parameter) < parameters_.size()) {
    parameters_[static_cast<std::size_t>(parameter)] = value ? 1 : 0;
  }
}

bool Animator::GetBool(int parameter) const {
  return parameter >= 0 && static_cast<std::size_t>(parameter) < parameters_.size() &&
         parameters_[static_cast<std::size_t>(parameter)] != 0;
}

// --- state ---

std::string_view Animator::CurrentState() const {
  if (!controller_ || state_ < 0) return {};
  return controller_->states[static_cast<std::size_t>(state_)].name;
}

// Jumps regardless of transitions and parameters, and starts the state over if it is already
// playing.
bool Animator::Play(std::string_view state) {
  const int index = controller_ ? controller_->FindState(state) : -1;
  if (index < 0) {
    ReportOnce("state", state, [&] {
      return Where() + ": no state " + Quoted(state) +
             (controller_ ? " in " + controller_->file : " (no controller)");
    });
    return false;
  }
  Enter(index);
  if (started_) WritePose();
  return true;
}

// Only resets the playback position. Callers write the pose themselves, and events at time 0 wait
// for the next step of Advance.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  nextEvent_ = 0;
  passes_ = 0;
  ended_ = false;
}

// An empty list holds, which is how a transition with only atEnd passes.
bool Animator::ConditionsHold(const AnimTransition& transition) const {
  for (const AnimCondition& c : transition.conditions) {
    if ((parameters_[static_cast<std::size_t>(c.parameter)] != 0) != c.value) return false;
  }
  return true;
}

bool Animator::TryTransition(bool passEnded) {
  // `passEnded` marks the single moment at which a looping clip completes a pass; `ended_` stays
  // set for a clip that does not loop.
  const bool atEnd = passEnded || ended_;
  // From any state first, then from the current one.
  for (int round = 0; round < 2; ++round) {
    for (const AnimTransition& t : controller_->transitions) {
      // Excluding the current state keeps an any-state transition from re-entering its target over
      // and over while its condition stays true. A transition that names its own state as source
      // may re-enter it.
      const bool fits =
          round == 0 ? (t.from == AnimTransition::kAnyState && t.to != state_) : t.from == state_;
      if (!fits || (t.atEnd && !atEnd) || !ConditionsHold(t)) continue;
      Enter(t.to);
      return true;
    }
  }
  return false;
}

// --- the update ---

void Animator::Awake() {
  // The path is taken out before the load, so it is used once.
  if (!pendingPath_.empty()) {
    std::string path = std::move(pendingPath_);
    pendingPath_.clear();
    SetController(path);
  }
}

void Animator::Start() {
  started_ = true;
  if (controller_) WritePose();
}

void Animator::Update() {
  const float dt = GetTime().DeltaTime();
  // With no time passed, not even transitions are tried. The negated test also stops on NaN.
  if (!controller_ || !(dt > 0)) return;
  if (Advance(dt)) WritePose();
}

// Returns false when nothing more may be written: the controller is gone, or the Animator is
// inactive or destroyed. `budget` is game time still to spend; it carries over into the next state
// after a transition, so a long frame can cross several events, passes and states.
bool Animator::Advance(float dt) {
  // Held for the whole update: a handler may replace the controller while its clip is in use.
  const AnimControllerPtr hold = controller_;
  float budget = dt;
  int hops = 0;
  int passes = 0;
  auto tooManyHops = [&] {
    if (++hops <= kMaxTransitionsPerUpdate) return false;
    ReportOnce("guard", "transitions", [&] {
      return Where() + ": more than " + std::to_string(kMaxTransitionsPerUpdate) +
             " transitions in one frame in " + controller_->file +
             " (a cycle of transitions whose conditions all hold?); the rest of the frame was "
             "dropped";
    });
    return true;
  };
  while (true) {
    // Tried before time moves and again after every event, so a parameter set by a handler takes
    // effect at that event's time.
    if (TryTransition(false)) {
      if (tooManyHops()) return true;
      continue;
    }
    if (ended_ || !(budget > 0)) return true;

    const AnimState& state = controller_->states[static_cast<std::size_t>(state_)];
    const AnimClip& clip = *state.clip;
    const float rate = state.speed * speed_;
    // Events come before the clip's end, so one placed exactly at `length` still fires in that
    // pass.
    const bool atEvent = nextEvent_ < clip.events.size();
    const float boundary = atEvent ? clip.events[nextEvent_].time : clip.length;
    const float reach = budget * rate;  // clip seconds this frame still has
    // Strictly less: landing exactly on the boundary counts as reaching it.
    if (time_ + reach < boundary) {
      time_ += reach;
      return true;
    }
    // Charges only the game time needed to get there. With budget 0.5, rate 2 and a boundary 0.25
    // ahead, 0.125 is spent and 0.375 remains. At rate 0 the boundary can only be reached when
    // time is already on it, as with an event at 0, so nothing is charged and nothing divided.
    if (rate > 0) budget -= (boundary - time_) / rate;
    time_ = boundary;

    if (atEvent) {
      // The index moves on before the handlers run, because a handler may call Play, which sets it
      // back to 0 for the new state.
      if (!Fire(clip.events[nextEvent_++])) return false;
      continue;
    }
    // The end of a pass: every event of it has fired.
    ++passes_;
    // The next round of the loop tries the atEnd transitions with `ended_` set, and returns if
    // none is taken.
    if (!clip.loop) {
      ended_ = true;
      continue;
    }
    // Has to come before the wrap below: an atEnd transition of a looping clip is open only at
    // this point of each pass.
    if (TryTransition(true)) {
      if (tooManyHops()) return true;
      continue;
    }
    time_ = 0;
    nextEvent_ = 0;
    if (++passes >= kMaxPassesPerUpdate) {
      ReportOnce("guard", "passes", [&] {
        return Where() + ": " + clip.file + " looped more than " +
               std::to_string(kMaxPassesPerUpdate) +
               " times in one frame; the rest of the frame was dropped";
      });
      return true;
    }
  }
}

bool Animator::Fire(const AnimEvent& event) {
  bool handled = false;
  ++dispatching_;
  // Goes by index and reads the size each time, because a handler may register others and so
  // reallocate the list. Those added for the same call run in this dispatch too.
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    Handler& h = *handlers_[i];
    if (h.removed || h.call != event.call) continue;
    handled = true;
    // The owner no longer exists, so the action is not called. The entry is only marked here,
    // since erasing would shift the list under this loop.
    if (!h.owner) {
      h.removed = true;
      pruneNeeded_ = true;
      continue;
    }
    h.action();
    if (!Alive()) return false;  // destroyed at once by the handler: touch nothing more
  }
  --dispatching_;
  if (dispatching_ == 0 && pruneNeeded_) Prune();
  // A name that was ever registered is not reported, even if its handlers have gone since. In this
  // branch no handler has run, so the controller and state are still those the event came from.
  if (!handled &&
      std::find(handledNames_.begin(), handledNames_.end(), event.call) == handledNames_.end()) {
    const AnimClip& clip = *controller_->states[static_cast<std::size_t>(state_)].clip;
    ReportOnce("event", event.call, [&] {
      return Where() + ": " + clip.file + ": event " + Quoted(event.call) + " has no handler";
    });
  }
  return controller_ != nullptr && IsActiveAndEnabled();
}

// --- poses ---

void Animator::Resolve(Binding& binding, const AnimTrack& track, std::size_t trackIndex) {
  const AnimClip& clip = *controller_->states[static_cast<std::size_t>(state_)].clip;
  const std::string place = clip.file + ": tracks[" + std::to_string(trackIndex) + "]";
  Node* node = track.node.empty() ? &GetNode() : GetNode().Find(track.node);
  if (!node) {
    binding.state = BindState::Missing;
    Log::Error(Where() + ": " + place + ": no node " + Quoted(track.node) +
               " below it; the track does nothing");
    return;
  }
  binding.node = node;
  if (track.property == AnimProperty::Sprite) {
    SpriteRenderer* renderer = node->GetComponent<SpriteRenderer>();
    if (!renderer) {
      binding.state = BindState::Missing;
      Log::Error(Where() + ": " + place + ": node " + Quoted(node->Name()) +
                 " has no sprite renderer; the sprite track does nothing");
      return;
    }
    binding.renderer = renderer;
  }
  binding.state = BindState::Bound;
}

void Animator::WritePose() {
  if (!controller_ || state_ < 0) return;
  const std::size_t s = static_cast<std::size_t>(state_);
  const AnimClip& clip = *controller_->states[s].clip;
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    const AnimTrack& track = clip.tracks[i];
    Binding& binding = bindings_[trackOffset_[s] + i];
    // Targets are looked up when a state first writes its pose, so states that never play cost no
    // search and log nothing.
    if (binding.state == BindState::Unresolved) Resolve(binding, track, i);
    if (binding.state != BindState::Bound) continue;
    Node* node = binding.node.Get();
    // A target that has gone since it was bound is skipped without a message.
    if (!node) continue;
    switch (track.property) {
      case AnimProperty::Sprite: {
        SpriteRenderer* renderer = binding.renderer.Get();
        if (!renderer || track.sprites.empty()) break;
        const SpritePtr& frame = track.sprites[track.SpriteIndexAt(time_)].frame;
        // Leaves the renderer alone while the same frame is held. A null frame is passed on like
        // any other.
        if (renderer->GetSprite() != frame) renderer->SetSprite(frame);
        break;
      }
      case AnimProperty::Position: {
        Vec3 v = track.Sample(time_);
        // Two-component keys leave the node's depth as it is; Sample alone would give 0.
        if (track.components < 3) v.z = node->LocalPosition().z;
        node->SetLocalPosition(v);
        break;
      }
      case AnimProperty::Rotation: {
        Vec3 euler = node->LocalEuler();
        euler.z = track.Sample(time_).x;
        node->SetLocalEuler(euler);
        break;
      }
      case AnimProperty::Scale: {
        Vec3 v = track.Sample(time_);
        if (track.components < 3) v.z = node->LocalScale().z;
        node->SetLocalScale(v);
        break;
      }
    }
  }
}

// Forgets all lookups, including failed ones, so children or renderers added since can be found.
// Targets still missing are logged again.
void Animator::Rebind() {
  for (Binding& b : bindings_) b = Binding{};
  if (started_) WritePose();
}

// --- events ---

void Animator::OnEvent(std::string_view call, Component& owner, std::function<void()> action) {
  // Inside a dispatch the list must not shrink, so clearing out waits for Fire to finish.
  if (dispatching_ == 0) Prune();
  auto handler = std::make_unique<Handler>();
  handler->call = std::string(call);
  handler->owner = &owner;
  handler->action = std::move(action);
  handlers_.push_back(std::move(handler));
  if (std::find(handledNames_.begin(), handledNames_.end(), call) == handledNames_.end()) {
    handledNames_.emplace_back(call);
  }
}

// Marking takes effect at once: a handler removed during a dispatch is skipped if its turn has not
// come. The entry, and the action that may be running, is destroyed only after the dispatch.
void Animator::RemoveEventHandlers(const Component& owner) {
  for (auto& h : handlers_) {
    if (h->owner.Get() == &owner) {
      h->removed = true;
      pruneNeeded_ = true;
    }
  }
  if (dispatching_ == 0) Prune();
}

// Call only while no event is being dispatched. Also drops handlers whose owner has gone without
// removing them.
void Animator::Prune() {
  std::erase_if(handlers_,
                [](const std::unique_ptr<Handler>& h) { return h->removed || !h->owner; });
  pruneNeeded_ = false;
}

// --- messages ---

std::string Animator::Where() const {
  return "Animator on " + Quoted(GetNode().Name());
}

}  // namespace platform
