#pragma once
// The publisher service: the outside component that shows rewarded videos, names the
// distribution channel and receives state reports. The game relies only on this contract:
//   - ReportState takes one integer;
//   - RequestRewardedVideo takes an action that runs once when the reward is earned (or never,
//     when the player skips the video); with no service present it runs at once;
//   - ChannelName is "none" with no service present.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class PublisherService {
 public:
  virtual ~PublisherService() = default;
  virtual void ReportState(int code) = 0;
  virtual void RequestRewardedVideo(std::function<void()> onRewardEarned) = 0;
  virtual std::string ChannelName() const = 0;
};

// No service present: rewards at once, reports go nowhere but are kept for inspection.
class NullPublisher final : public PublisherService {
 public:
  explicit NullPublisher(std::string channel = "none") : channel_(std::move(channel)) {}
  void ReportState(int code) override { reports_.push_back(code); }
  void RequestRewardedVideo(std::function<void()> onRewardEarned) override {
    ++videoRequests_;
    if (onRewardEarned) onRewardEarned();
  }
  std::string ChannelName() const override { return channel_; }

  const std::vector<int>& Reports() const { return reports_; }
  int VideoRequests() const { return videoRequests_; }
  void ClearReports() { reports_.clear(); }

 private:
  std::string channel_;
  std::vector<int> reports_;
  int videoRequests_ = 0;
};

// A service whose videos wait until someone (a demonstration overlay, or a test) finishes them.
class DeferredPublisher final : public PublisherService {
 public:
  explicit DeferredPublisher(std::string channel = "none") : channel_(std::move(channel)) {}
  void ReportState(int code) override { reports_.push_back(code); }
  void RequestRewardedVideo(std::function<void()> onRewardEarned) override {
    pending_.push_back(std::move(onRewardEarned));
  }
  std::string ChannelName() const override { return channel_; }

  bool HasPending() const { return !pending_.empty(); }
  // Finishes the oldest video: its reward runs when `earned`, is dropped otherwise.
  void FinishOldest(bool earned) {
    if (pending_.empty()) return;
    auto action = std::move(pending_.front());
    pending_.erase(pending_.begin());
    if (earned && action) action();
  }
  const std::vector<int>& Reports() const { return reports_; }

 private:
  std::string channel_;
  std::vector<int> reports_;
  std::vector<std::function<void()>> pending_;
};

// The service the game talks to. A NullPublisher until the app or a test installs another.
class Publisher final {
 public:
  static PublisherService& Get();
  static void Install(std::unique_ptr<PublisherService> service);
};

}  // namespace platform
