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

  std::unique_ptr<App> bound(int n) {
    Settings s = test::settingsIn(dir_ / std::to_string(n));
    s.threads = 2;
    s.quiet = true;
    auto app = std::make_unique<App>(s, clock_);
    if (auto err = app->prepare()) ADD_FAILURE() << *err;
    if (auto err = app->bind()) ADD_FAILURE() << *err;
    return app;
  }

  std::filesystem::path dir_;
  ManualClock clock_{1'800'000'000'000};
};

TEST_F(Lifecycle, AStopBeforeRunMakesRunReturnAtOnce) {
  auto app = bound(0);
  app->stop();
  auto ran = std::async(std::launch::async, [&] { return app->run(); });
  ASSERT_EQ(ran.wait_for(10s), std::future_status::ready) << "run() kept serving after an earlier stop()";
  EXPECT_TRUE(ran.get());
  app->stop();  // a second stop changes nothing
}

TEST_F(Lifecycle, AStopRightAfterRunStartsEndsItEveryTime) {
  // Without waiting for the loop: the stop may land before, while or after the loop starts.
  for (int i = 1; i <= 40; ++i) {
    auto app = bound(i);
    auto ran = std::async(std::launch::async, [&] { return app->run(); });
    if (i % 2) std::this_thread::yield();
    app->stop();
    ASSERT_EQ(ran.wait_for(10s), std::future_status::ready) << "round " << i << ": run() did not end after stop()";
    EXPECT_TRUE(ran.get());
    app->stop();
  }
}

}  // namespace
}  // namespace tolvaro
