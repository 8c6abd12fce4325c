// The connection pool's write path: the writers' queue and checkpoints of the write-ahead log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "store/db.hpp"

namespace tolvaro::store {
namespace {

using namespace std::chrono_literals;

// Polls every millisecond and gives up silently at the limit, so a caller that depends on the
// condition has to check it again afterwards.
void waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
}

TEST(WriterQueue, AdmitsWaitersInArrivalOrderEvenAgainstTheReleasingThread) {
  WriterQueue q;
  std::mutex logMutex;
  std::vector<std::string> order;
  // The list has a mutex of its own, so recording an entry does not depend on the queue under test
  // to keep threads apart.
  auto note = [&](std::string who) {
    std::lock_guard l(logMutex);
    order.push_back(std::move(who));
  };

  q.lock();
  std::vector<std::thread> waiters;
  for (int i = 1; i <= 3; ++i) {
    waiters.emplace_back([&, i] {
      q.lock();
      note(std::string("w").append(std::to_string(i)));
      q.unlock();
    });
    // The next thread starts only once this one is counted as queued, which fixes the arrival
    // order as w1, w2, w3. Started together, they could arrive in any order.
    waitUntil([&] { return q.queued() == static_cast<size_t>(i); });
    ASSERT_EQ(q.queued(), static_cast<size_t>(i));
  }
  // Releasing and at once asking again must not jump the queue.
  q.unlock();
  q.lock();
  note("main");
  q.unlock();
  // After the joins no other thread writes to the list, so it is read without its mutex.
  for (auto& t : waiters) t.join();
  EXPECT_EQ(order, (std::vector<std::string>{"w1", "w2", "w3", "main"}));
}

TEST(WriterQueue, HolderMayTakeItAgainAndOthersGetItAfterTheLastRelease) {
  WriterQueue q;
  q.lock();
  q.lock();
  auto other = std::async(std::launch::async, [&] {
    q.lock();
    q.unlock();
  });
  // The other thread must already be waiting before the first release, or the check below would
  // say nothing about admission.
  waitUntil([&] { return q.queued() == 1; });
  q.unlock();
  // A timeout is the passing result: two locks and one release leave the queue held.
  EXPECT_EQ(other.wait_for(50ms), std::future_status::timeout) << "admitted while the holder still held it";
  q.unlock();
  EXPECT_EQ(other.wait_for(5s), std::future_status::ready);
}

class WalTest : public ::testing::Test {
protected:
  // Process id and test name keep parallel runs apart, and clearing the directory first drops what
  // an earlier run under the same id left behind.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tolvaro-store-" + std::to_string(::getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    path = (dir / "store.sqlite").string();
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A file that is missing or can't be read counts as 0 bytes, so this can be polled before the
  // file exists.
  uintmax_t size(const std::string& file) const {
    std::error_code ec;
    auto n = std::filesystem::file_size(file, ec);
    return ec ? 0 : n;
  }
  // Each row fills most of a page, so every commit adds at least one page to the log.
  static void insertRows(Connection& c, int rows) {
    std::string text(3000, 'x');
    for (int i = 0; i < rows; ++i) {
      Transaction tx(c);
      c.query("INSERT INTO t(v) VALUES (?)", text).run();
      tx.commit();
    }
  }

  std::filesystem::path dir;
  std::string path;
};

TEST_F(WalTest, CommittedPagesReachTheDatabaseFileWithoutFurtherWrites) {
  Database db(path);
  auto c = db.acquire();
  c->exec("CREATE TABLE t(v TEXT)");
  insertRows(*c, 1100);
  // The texts alone come to 1100 * 3000 = 3,300,000 bytes. Nothing is written while waiting.
  waitUntil([&] { return size(path) > 1100 * 3000; });
  EXPECT_GT(size(path), 1100u * 3000u) << "the log was never checkpointed";
  auto s = c->query("SELECT COUNT(*) FROM t");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 1100);
}

TEST_F(WalTest, LogStaysBoundedUnderSteadyWriting) {
  Database db(path);
  auto c = db.acquire();
  c->exec("CREATE TABLE t(v TEXT)");
  insertRows(*c, 8000);
  // 8,000 pages went through the log; it is started over once it reaches about 4,000.
  EXPECT_LT(size(path + "-wal"), 5000u * 4120u);
  // The texts total 24,000,000 bytes, more than the 20,600,000 allowed for the log above. A short
  // log counts only if the rows reached the database file.
  EXPECT_GT(size(path), 8000u * 3000u);
}

}  // namespace
}  // namespace tolvaro::store
