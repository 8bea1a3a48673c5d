#pragma once
// A stand-in publisher service for demonstrations and tests: a requested rewarded video becomes
// a full-screen overlay over everything (a dark screen, a title, a countdown number and bar).
// Before the countdown ends a "skip" button closes it without the reward; afterwards a "close"
// button closes it and grants the reward, once. The countdown runs in real time, so it also runs
// while the game is paused; while the overlay is up the time scale is held at 0 (as a real video
// would stop the game), and the scale found at the start is back before the reward runs.
// Requests made while a video is showing wait their turn.
//
// The overlay is built in the first scene of the world given at construction, on a canvas of its
// own with the highest sort order. Once that world is gone, a request is dropped (no reward).
// State reports are kept for inspection.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/services/Publisher.h"

namespace platform {

class Node;
class Scene;
class World;
class DemoVideoOverlay;

class DemoPublisher final : public PublisherService {
 public:
  static constexpr float kDefaultSeconds = 3;
  static constexpr int kSortOrder = 1000;
  // Names of the overlay's nodes (under its root "DemoVideo").
  static constexpr std::string_view kRootName = "DemoVideo";

  // Translates a label key ("demoVideo.title", "demoVideo.skip", "demoVideo.close",
  // "demoVideo.note") into the text shown; empty or unknown answers keep the built-in English.
  using Translate = std::function<std::string(std::string_view key)>;

  // Shows its videos in `world`, which it does not own; it may outlive the world.
  explicit DemoPublisher(World& world, std::string channel = "none",
                         float seconds = kDefaultSeconds, Translate translate = {});
  ~DemoPublisher() override;

  void ReportState(int code) override { reports_.push_back(code); }
  void RequestRewardedVideo(std::function<void()> onRewardEarned) override;
  std::string ChannelName() const override { return channel_; }

  const std::vector<int>& Reports() const { return reports_; }
  float Seconds() const { return seconds_; }
  // The overlay on screen, or nullptr.
  Node* Overlay() const { return overlay_.Get(); }
  bool Showing() const { return static_cast<bool>(overlay_); }
  // Requests waiting behind the one shown.
  std::size_t Waiting() const { return queue_.size(); }

 private:
  friend class DemoVideoOverlay;
  void ShowNext();
  // Called by the overlay when it closes; `earned` grants the reward.
  void Finish(bool earned);
  std::string Label(std::string_view key, std::string_view fallback) const;

  std::string channel_;
  float seconds_;
  Translate translate_;
  std::vector<int> reports_;
  std::vector<std::function<void()>> queue_;  // front is the one shown
  Ref<Node> overlay_;
  Ref<DemoVideoOverlay> overlayComp_;
  float savedTimeScale_ = 1;
  World* world_;           // used only while firstScene_ tests true
  Ref<Scene> firstScene_;  // false once the world is gone
};

}  // namespace platform
