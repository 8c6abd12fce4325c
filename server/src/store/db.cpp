#include "store/db.hpp"

#include "store/sql_functions.hpp"

namespace tolvaro::store {

Stmt::~Stmt() {
  if (s_) {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
}

static void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throw DbError(rc, sqlite3_errmsg(db));
}

Stmt& Stmt::bind(int i, std::nullptr_t) {
  check(db_, sqlite3_bind_null(s_, i));
  return *this;
}
Stmt& Stmt::bind(int i, int64_t v) {
  check(db_, sqlite3_bind_int64(s_, i, v));
  return *this;
}
Stmt& Stmt::bind(int i, double v) {
  check(db_, sqlite3_bind_double(s_, i, v));
  return *this;
}
Stmt& Stmt::bind(int i, std::string_view v) {
  check(db_, sqlite3_bind_text64(s_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

bool Stmt::step() {
  int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw DbError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

int Stmt::run() {
  while (step()) {
  }
  return sqlite3_changes(db_);
}

std::string Stmt::text(int col) const {
  const unsigned char* t = sqlite3_column_text(s_, col);
  if (!t) return {};
  return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s_, col)));
}

// SQLite counts every allocation under one process-wide mutex unless told not to; with many request
// threads that mutex is where list queries spend most of their time. Must run before the first open.
static void configureSqlite() {
  static const bool once = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    return true;
  }();
  (void)once;
}

Connection::Connection(const std::string& path) {
  configureSqlite();
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db_ ? sqlite3_errmsg(db_) : "cannot open database";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DbError(rc, msg + ": " + path);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 5000);
  defineSqlFunctions(db_);
  exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  // Reads of large scans map the file instead of copying each page through the small page cache.
  exec("PRAGMA mmap_size=268435456;");
  // Room for the pages a large write changes (an import or its undo touches every index of the table):
  // with the default 2 MB they spill to the log mid-transaction and are read back, and the cost per row
  // grows with the size of the write. Reads come from the mapping, so the cache holds little else.
  exec("PRAGMA cache_size=-65536;");
}

Connection::~Connection() {
  for (auto& [sql, s] : cache_) sqlite3_finalize(s);
  sqlite3_close(db_);
}

Stmt Connection::prepare(const std::string& sql) {
  auto it = cache_.find(sql);
  if (it == cache_.end()) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &s,
                                nullptr);
    if (rc != SQLITE_OK) throw DbError(rc, std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    it = cache_.emplace(sql, s).first;
  }
  return Stmt(db_, it->second);
}

void Connection::checkpoint() {
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) throw DbError(rc, sqlite3_errmsg(db_));
}

void Connection::onWalFull(int frames, std::function<void()> onFull, std::mutex* passes) {
  walFrames_ = frames;
  onWalFull_ = std::move(onFull);
  checkpointPasses_ = passes;
  sqlite3_wal_hook(db_, &Connection::walHook, this);
}

int Connection::walHook(void* self, sqlite3* db, const char*, int frames) {
  auto* c = static_cast<Connection*>(self);
  if (frames >= 4 * c->walFrames_) {
    // Under steady writing the background pass never catches up with the log, so the log is not started
    // over and would grow without end. Past this size the committer (still the only writer) waits for a
    // background pass in progress, copies the whole log and waits, within the busy timeout, for readers
    // to leave it, so that the next commit starts the log over. A passive pass here gave up whenever the
    // background one was running, and on a busy machine the log kept growing.
    std::unique_lock<std::mutex> pass;
    if (c->checkpointPasses_) pass = std::unique_lock(*c->checkpointPasses_);
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
  } else if (frames >= c->walFrames_ && c->onWalFull_) {
    c->onWalFull_();
  }
  return SQLITE_OK;
}

void Connection::exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : "sqlite error";
    sqlite3_free(err);
    throw DbError(rc, msg);
  }
}

Lease::~Lease() {
  if (c_ && db_) db_->giveBack(std::move(c_));
}

Lease Database::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
  }
  auto c = std::make_unique<Connection>(path_);
  // The same threshold SQLite's own automatic checkpoint uses.
  c->onWalFull(1000, [this] { requestCheckpoint(); }, &checkpointPasses_);
  return Lease(*this, std::move(c));
}

Database::Database(std::string path) : path_(std::move(path)), checkpointer_([this] { checkpointLoop(); }) {}

Database::~Database() {
  {
    std::lock_guard lock(checkpointMutex_);
    stopping_ = true;
  }
  checkpointWanted_.notify_one();
  checkpointer_.join();
}

void Database::requestCheckpoint() {
  {
    std::lock_guard lock(checkpointMutex_);
    checkpointPending_ = true;
  }
  checkpointWanted_.notify_one();
}

void Database::checkpointLoop() {
  std::unique_ptr<Connection> own;
  std::unique_lock lock(checkpointMutex_);
  while (true) {
    checkpointWanted_.wait(lock, [this] { return checkpointPending_ || stopping_; });
    if (stopping_) return;
    checkpointPending_ = false;
    lock.unlock();
    try {
      if (!own) own = std::make_unique<Connection>(path_);
      std::lock_guard pass(checkpointPasses_);
      own->checkpoint();
    } catch (const DbError&) {
      // Left for the next request; the log keeps every commit until a checkpoint succeeds.
    }
    lock.lock();
  }
}

void Database::giveBack(std::unique_ptr<Connection> c) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(c));
}

void WriterQueue::lock() {
  std::unique_lock l(m_);
  auto self = std::this_thread::get_id();
  if (depth_ > 0 && owner_ == self) {
    ++depth_;
    return;
  }
  if (depth_ > 0 || !waiting_.empty()) {
    Waiter w;
    waiting_.push_back(&w);
    w.turn.wait(l, [&] { return w.admitted; });
  }
  owner_ = self;
  depth_ = 1;
}

void WriterQueue::unlock() {
  std::unique_lock l(m_);
  if (--depth_ > 0) return;
  owner_ = {};
  if (!waiting_.empty()) {
    // The next in line holds the lock from here on; depth_ stays above zero until it runs.
    Waiter* next = waiting_.front();
    waiting_.pop_front();
    next->admitted = true;
    depth_ = 1;
    next->turn.notify_one();
  }
}

size_t WriterQueue::queued() const {
  std::lock_guard l(m_);
  return waiting_.size();
}

static WriterQueue& writerMutex() {
  static WriterQueue q;
  return q;
}

Transaction::Transaction(Connection& c) : writer_(writerMutex()), c_(c) { c_.prepare("BEGIN IMMEDIATE").run(); }
Transaction::~Transaction() {
  if (!done_) {
    try {
      c_.prepare("ROLLBACK").run();
    } catch (...) {
    }
  }
}
void Transaction::commit() {
  c_.prepare("COMMIT").run();
  done_ = true;
}

std::string likePattern(const std::string& text) {
  std::string out = "%";
  for (char ch : text) {
    if (ch == '%' || ch == '_' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "%";
}

}  // namespace tolvaro::store
