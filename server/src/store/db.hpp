// SQLite access. Every value reaches SQL through a bound parameter; statements are prepared once per
// connection and reused. A Database hands out pooled connections (one per request being served).
#pragma once
#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tolvaro::store {

struct DbError : std::runtime_error {
  int code;
  DbError(int c, const std::string& what) : std::runtime_error(what), code(c) {}
  bool isConstraint() const { return (code & 0xff) == SQLITE_CONSTRAINT; }
};

// A prepared statement in use; resets itself (and clears its bindings) when it goes out of scope.
class Stmt {
public:
  Stmt(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_) { o.s_ = nullptr; }
  ~Stmt();

  Stmt& bind(int index, std::nullptr_t);
  Stmt& bind(int index, int64_t v);
  Stmt& bind(int index, int v) { return bind(index, static_cast<int64_t>(v)); }
  Stmt& bind(int index, bool v) { return bind(index, static_cast<int64_t>(v ? 1 : 0)); }
  Stmt& bind(int index, double v);
  Stmt& bind(int index, std::string_view v);
  Stmt& bind(int index, const std::string& v) { return bind(index, std::string_view(v)); }
  Stmt& bind(int index, const char* v) { return bind(index, std::string_view(v)); }
  Stmt& bind(int index, const std::optional<std::string>& v) {
    return v ? bind(index, *v) : bind(index, nullptr);
  }
  Stmt& bind(int index, const std::optional<double>& v) { return v ? bind(index, *v) : bind(index, nullptr); }

  template <typename... Args>
  Stmt& bindAll(Args&&... args) {
    int i = 0;
    (bind(++i, std::forward<Args>(args)), ...);
    return *this;
  }

  // Next row: true while there is one.
  bool step();
  // Runs to completion; returns the number of rows changed.
  int run();

  bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
  int64_t i64(int col) const { return sqlite3_column_int64(s_, col); }
  double dbl(int col) const { return sqlite3_column_double(s_, col); }
  std::string text(int col) const;

  // Virtual-machine steps run so far, the statement's triggers included; `reset` starts the count again.
  int vmSteps(bool reset = false) { return sqlite3_stmt_status(s_, SQLITE_STMTSTATUS_VM_STEP, reset ? 1 : 0); }

private:
  sqlite3* db_;
  sqlite3_stmt* s_;
};

class Connection {
public:
  explicit Connection(const std::string& path);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // A cached prepared statement with the arguments bound in order.
  template <typename... Args>
  Stmt query(const std::string& sql, Args&&... args) {
    Stmt s = prepare(sql);
    s.bindAll(std::forward<Args>(args)...);
    return s;
  }
  Stmt prepare(const std::string& sql);
  // Runs SQL text without parameters (schema scripts only).
  void exec(const std::string& sql);
  int64_t lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }
  // Whether a transaction is open on this connection.
  bool inTransaction() const { return sqlite3_get_autocommit(db_) == 0; }
  // Copies committed pages from the write-ahead log into the database file without waiting for
  // readers or the writer.
  void checkpoint();
  // Replaces SQLite's checkpoint-on-commit: calls onFull once the log holds `frames` pages or more, and
  // checkpoints in the commit only when the log has reached four times that, then holding `passes` (the
  // lock of whoever else checkpoints this database) so that it does not give up on a pass in progress.
  void onWalFull(int frames, std::function<void()> onFull, std::mutex* passes = nullptr);

private:
  static int walHook(void* self, sqlite3*, const char*, int frames);
  int walFrames_ = 0;
  std::function<void()> onWalFull_;
  std::mutex* checkpointPasses_ = nullptr;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

class Database;

// A connection borrowed from the pool, given back when the lease ends.
class Lease {
public:
  Lease(Database& db, std::unique_ptr<Connection> c) : db_(&db), c_(std::move(c)) {}
  Lease(Lease&& o) noexcept = default;
  Lease(const Lease&) = delete;
  ~Lease();
  Connection& operator*() { return *c_; }
  Connection* operator->() { return c_.get(); }

private:
  Database* db_;
  std::unique_ptr<Connection> c_;
};

// Checkpoints run on a thread of their own: done inside a commit, they hold every writer of the
// process for as long as the file sync takes (milliseconds on a real disk).
class Database {
public:
  explicit Database(std::string path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  Lease acquire();
  const std::string& path() const { return path_; }

private:
  friend class Lease;
  void giveBack(std::unique_ptr<Connection> c);
  void requestCheckpoint();
  void checkpointLoop();
  std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::mutex checkpointMutex_;
  // Held by each checkpoint pass, the background one and a committer's: one at a time.
  std::mutex checkpointPasses_;
  std::condition_variable checkpointWanted_;
  bool checkpointPending_ = false;
  bool stopping_ = false;
  std::thread checkpointer_;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back unless committed. Writing transactions of the process queue on
// one mutex rather than on SQLite's busy handler, whose sleeps would add tens of milliseconds under load.
// Hands the lock over in arrival order (and lets its holder take it again), so that no writer waits
// behind many later arrivals, as it can with a plain mutex under contention.
class WriterQueue {
public:
  void lock();
  void unlock();
  // Threads waiting for their turn.
  size_t queued() const;

private:
  struct Waiter {
    std::condition_variable turn;
    bool admitted = false;
  };
  mutable std::mutex m_;
  std::deque<Waiter*> waiting_;
  std::thread::id owner_;
  int depth_ = 0;
};

class Transaction {
public:
  explicit Transaction(Connection& c);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

private:
  std::unique_lock<WriterQueue> writer_;
  Connection& c_;
  bool done_ = false;
};

// A LIKE pattern matching values that contain `text` as it stands: its %, _ and \ are escaped (the SQL
// must say ESCAPE '\').
std::string likePattern(const std::string& text);

}  // namespace tolvaro::store
