#pragma once
// The game's log: error and information lines, written to stderr and, in tests, to a capture hook.
// Messages are UTF-8. Logging never throws and never reaches the player.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Error };

struct LogRecord {
  LogLevel level;
  std::string message;
};

class Log final {
 public:
  static void Info(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Replaces the sink (nullptr restores stderr). Used by LogCapture; not thread-safe by design.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);
  // When false, lines are not echoed to stderr while a sink is set (tests keep their output quiet).
  static void SetEcho(bool echo);
};

// Sees every line as it is logged while it lives, whatever the sink (a check that watches a whole
// run for its errors). Watchers are called in the order they were made; a handler must not make
// or destroy watchers.
class LogWatch final {
 public:
  using Handler = std::function<void(LogLevel, std::string_view)>;
  explicit LogWatch(Handler handler);
  ~LogWatch();
  LogWatch(const LogWatch&) = delete;
  LogWatch& operator=(const LogWatch&) = delete;

 private:
  friend class Log;
  Handler handler_;
};

// Collects every line logged while it lives (restores the previous sink when destroyed).
class LogCapture final {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& Records() const { return records_; }
  // True when a line of that level contains `text`.
  bool Contains(LogLevel level, std::string_view text) const;
  // Number of lines of that level containing `text`.
  int Count(LogLevel level, std::string_view text) const;
  void Clear() { records_.clear(); }

 private:
  std::vector<LogRecord> records_;
};

}  // namespace platform
