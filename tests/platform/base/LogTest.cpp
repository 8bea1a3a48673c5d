/*
 * Checks how log lines reach the objects that listen for them. A LogCapture collects the lines
 * written while it is the innermost live capture, and its end hands them back to the capture
 * outside it. A LogWatch sees lines whichever capture is in place. Both start and stop with their
 * scope, so the inner braces in these tests are part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"

using platform::Log;
using platform::LogCapture;
using platform::LogLevel;
using platform::LogWatch;

namespace {

class LogTest : public ::testing::Test {
 protected:
  // Echo is switched through a static call and outlives the fixture, so the destructor turns it on
  // again for whatever runs next in the same process.
  LogTest() { Log::SetEcho(false); }
  ~LogTest() override { Log::SetEcho(true); }
};

TEST_F(LogTest, CaptureRecordsLinesWithTheirLevel) {
  LogCapture capture;
  Log::Info("hello world");
  Log::Error("类型错误");
  // Fatal on purpose: the indexing below would read past the end if a line were lost.
  ASSERT_EQ(capture.Records().size(), 2u);
  EXPECT_EQ(capture.Records()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.Records()[0].message, "hello world");
  EXPECT_EQ(capture.Records()[1].level, LogLevel::Error);
  EXPECT_EQ(capture.Records()[1].message, "类型错误");
}

TEST_F(LogTest, ContainsAndCountMatchLevelAndSubstring) {
  LogCapture capture;
  Log::Error("Pool: 子弹 does not exist");
  Log::Info("Pool: 子弹 does not exist");
  Log::Info("Pool: 开火特效 does not exist");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "子弹"));
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "开火特效"));
  // Level and text both filter: three lines hold this text, two at Info and one at Error.
  EXPECT_EQ(capture.Count(LogLevel::Info, "does not exist"), 2);
  EXPECT_EQ(capture.Count(LogLevel::Error, "does not exist"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Info, "missing"), 0);
  capture.Clear();
  EXPECT_TRUE(capture.Records().empty());
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "子弹"));
}

TEST_F(LogTest, NestedCapturesRestoreTheOuterOne) {
  LogCapture outer;
  Log::Info("one");
  {
    LogCapture inner;
    Log::Info("two");
    EXPECT_EQ(inner.Records().size(), 1u);
  }
  Log::Info("three");
  ASSERT_EQ(outer.Records().size(), 2u);
  EXPECT_EQ(outer.Records()[0].message, "one");
  EXPECT_EQ(outer.Records()[1].message, "three");
}

TEST_F(LogTest, WriteWithLevel) {
  LogCapture capture;
  Log::Write(LogLevel::Error, "数据错误");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "数据错误"));
}

TEST_F(LogTest, WatchSeesEveryLineBesideTheCaptureUntilItGoes) {
  LogCapture capture;
  std::vector<std::string> seen;
  {
    // The lambda holds seen by reference, so seen has to outlive the watch. The message is only a
    // view and is copied into a string before it is stored.
    LogWatch watch([&seen](LogLevel level, std::string_view message) {
      seen.push_back((level == LogLevel::Error ? "E " : "I ") + std::string(message));
    });
    Log::Error("状态错误");
    {
      LogCapture inner;  // another sink does not hide a line from the watch
      Log::Info("loaded");
    }
  }
  Log::Error("after");
  // The two lists differ by scope: "after" came when the watch was gone, and "loaded" went to
  // inner instead of capture.
  EXPECT_EQ(seen, (std::vector<std::string>{"E 状态错误", "I loaded"}));
  ASSERT_EQ(capture.Records().size(), 2u);
  EXPECT_EQ(capture.Records()[0].message, "状态错误");
  EXPECT_EQ(capture.Records()[1].message, "after");
}

}  // namespace
