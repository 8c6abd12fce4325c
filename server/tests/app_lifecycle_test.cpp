// Starting and stopping the server object: a stop that comes before or while run() starts still ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/app.hpp"
#include "core/clock.hpp"
#include "test_server.hpp"

namespace tolvaro {
namespace {

using namespace std::chrono_literals;

class Lifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tolvaro-lifecycle-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A server bound to a free port; all of a test's servers share one database, migrated by the first.
  std::unique_ptr<App> bound() {
    Settings s = test::settingsIn(dir_);
    s.threads = 2;
    s.quiet = true;
    auto app = std::make_unique<App>(s, clock_);
    if (auto err = app->prepare()) ADD_FAILURE() << *err;
    if (auto err = app->bind()) ADD_FAILURE() << *err;
    return app;
  }

  std::filesystem::path dir_;
  ManualClock clock_{test::kTestStartMs};
};

TEST_F(Lifecycle, AStopBeforeRunMakesRunReturnAtOnce) {
  auto app = bound();
  app->stop();
  auto ran = std::async(std::launch::async, [&] { return app->run(); });
  ASSERT_EQ(ran.wait_for(10s), std::future_status::ready) << "run() kept serving after an earlier stop()";
  EXPECT_TRUE(ran.get());
  app->stop();  // a second stop changes nothing
}

TEST_F(Lifecycle, AStopRightAfterRunStartsEndsItEveryTime) {
  // Without waiting for the loop: the stop may land before, while or after the loop starts.
  for (int i = 1; i <= 40; ++i) {
    auto app = bound();
    auto ran = std::async(std::launch::async, [&] { return app->run(); });
    if (i % 2) std::this_thread::yield();
    app->stop();
    ASSERT_EQ(ran.wait_for(10s), std::future_status::ready) << "round " << i << ": run() did not end after stop()";
    EXPECT_TRUE(ran.get());
    app->stop();
  }
}

// A port another server listens on is refused, so that two servers never split its connections; once
// the first has stopped, the port may be taken again at once.
TEST_F(Lifecycle, APortInUseIsRefusedAndFreeAgainAfterAStop) {
  auto first = bound();
  auto serving = std::async(std::launch::async, [&] { return first->run(); });
  Settings s = test::settingsIn(dir_);
  s.quiet = true;
  s.port = first->port();
  App second(s, clock_);
  ASSERT_FALSE(second.prepare());
  const auto refused = second.bind();
  ASSERT_TRUE(refused) << "a second server bound port " << s.port;
  EXPECT_EQ(*refused, "cannot listen on 127.0.0.1:" + std::to_string(s.port));

  first->stop();
  ASSERT_EQ(serving.wait_for(10s), std::future_status::ready);
  App third(s, clock_);
  ASSERT_FALSE(third.prepare());
  EXPECT_FALSE(third.bind()) << "the port stayed taken after the first server stopped";
  third.stop();
}

}  // namespace
}  // namespace tolvaro
