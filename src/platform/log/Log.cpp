/*
 * Passes each log line to the live watchers, then to the sink, then to stderr when no sink is set
 * or echo is on. All of them share one process-wide state, which captures change by swapping the
 * sink and watchers by adding themselves to a list.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

struct LogState {
  Log::Sink sink;
  bool echo = true;
  std::vector<const LogWatch*> watches;
};

// Built on first use, so logging from another static object's constructor finds it ready.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Info(std::string_view message) {
  Write(LogLevel::Info, message);
}
void Log::Error(std::string_view message) {
  Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& state = State();
  for (const LogWatch* watch : state.watches) watch->handler_(level, message);
  if (state.sink) state.sink(level, message);
  if (!state.sink || state.echo) {
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                 static_cast<int>(message.size()), message.data());
  }
}

void Log::SetSink(Sink sink) {
  State().sink = std::move(sink);
}
void Log::SetEcho(bool echo) {
  State().echo = echo;
}

LogWatch::LogWatch(Handler handler) : handler_(std::move(handler)) {
  State().watches.push_back(this);
}

LogWatch::~LogWatch() {
  std::vector<const LogWatch*>& watches = State().watches;
  watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

namespace {
// A stack, so captures can nest; they must be destroyed in reverse order, on the thread that made
// them.
thread_local std::vector<Log::Sink> g_saved_sinks;
}

LogCapture::LogCapture() {
  g_saved_sinks.push_back(State().sink);
  Log::SetSink([this](LogLevel level, std::string_view message) {
    // Copies the text, since the view may not outlive the call.
    records_.push_back({level, std::string(message)});
  });
}

LogCapture::~LogCapture() {
  Log::SetSink(std::move(g_saved_sinks.back()));
  g_saved_sinks.pop_back();
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return Count(level, text) > 0;
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const LogRecord& r : records_) {
    if (r.level == level && r.message.find(text) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace platform
