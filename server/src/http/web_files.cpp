/*
 * Answers GET requests for the files of one folder from a cache in memory. Each request is
 * resolved to a file inside the folder and the file is looked up on disk with stat; a cached entry
 * serves as long as its size and modification time still match, otherwise the file is read, hashed
 * and compressed anew. Small files are fully compressed within the request, while larger ones join
 * a queue that a single worker thread empties. One mutex guards the map, the queue and the Brotli
 * form that arrives late; reading and compressing run without it.
 */
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "core/crypto.hpp"
#include "http/compress.hpp"
#include "http/web_routes.hpp"

namespace tolvaro::http {

std::string contentTypeFor(const std::string& name) {
  static const std::pair<const char*, const char*> types[] = {
      {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},          {".svg", "image/svg+xml"},
      {".png", "image/png"},                  {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},                {".gif", "image/gif"},
      {".webp", "image/webp"},                {".ico", "image/x-icon"},
      {".txt", "text/plain; charset=utf-8"},  {".xml", "application/xml"},
      {".pdf", "application/pdf"},            {".csv", "text/csv"},
      {".woff", "font/woff"},                 {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},          {".map", "application/json"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
  };
  // The last dot decides, so "app.min.js" is looked up as ".js", and lower-casing lets "LOGO.PNG"
  // match ".png".
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) {
    std::string ext = name.substr(dot);
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& [e, t] : types) {
      if (ext == e) return t;
    }
  }
  return "application/octet-stream";
}

// One version of one file: its bytes, their codings and its validator. Outside the anonymous namespace,
// since the cache's state holds it.
struct WebEntry {
  std::string type;
  bool immutable = false;
  // Size and time of the stat made before the read; an entry is current only while both equal
  // those of a new stat.
  off_t size = 0;
  int64_t mtimeNs = 0;
  std::string tag;  // hash of the plain bytes; the ETag of each coding derives from it
  std::shared_ptr<const std::string> plain, gzip;
  std::shared_ptr<const std::string> br;  // guarded by State::mutex: the worker sets it later for large files
  // Never reset, so answers keep their Vary header even when the Brotli form turns out no smaller
  // and is dropped.
  bool brQueued = false;
};

namespace {

namespace fs = std::filesystem;

using Bytes = std::shared_ptr<const std::string>;

// Files up to this size get their Brotli form before their first answer; larger ones on the worker.
constexpr size_t kBrotliAtOnceUpTo = 32 * 1024;
constexpr const char* kImmutable = "public, max-age=31536000, immutable";

// Where a request path leads inside the folder: the file and whether it is a hashed asset.
struct WebTarget {
  fs::path file;
  bool asset = false;
};

bool isAssetPath(const std::string& rel) { return rel.rfind("/assets/", 0) == 0; }

// nullopt: nothing to serve; a target with an empty file: a missing asset (404).
std::optional<WebTarget> resolveWebPath(const fs::path& base, const std::string& path) {
  std::string rel;
  bool safe = path.find('\0') == std::string::npos;
  for (const auto& seg : splitPath(path)) {
    // An unsafe path is not refused here: it only loses its own candidates and falls back to
    // "/index.html".
    if (seg == ".." || seg == "." || seg.find('\\') != std::string::npos) safe = false;
    rel += "/" + seg;
  }
  const bool asset = safe && isAssetPath(rel);
  std::vector<std::string> candidates;
  if (safe && !rel.empty()) candidates = {rel, rel + ".html", rel + "/index.html"};
  // An asset is tried under its exact name alone, so a missing script gives 404 and not the HTML
  // of the start page.
  if (asset) candidates.resize(1);
  else candidates.push_back("/index.html");
  std::error_code ec;
  for (const auto& c : candidates) {
    // The leading slash goes first, since joining an absolute path would replace the base.
    // Resolving symlinks here lets the next check see where the file really lies.
    fs::path full = fs::weakly_canonical(base / c.substr(1), ec);
    if (ec) continue;
    // Compared component by component: "/srv/web-old" is not inside "/srv/web", though the text
    // begins the same.
    auto [endBase, endFull] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (endBase != base.end()) continue;  // outside root (a symlink, say)
    if (!fs::is_regular_file(full, ec)) continue;
    // Judged by the candidate that matched, not by the request: "/assets" can end at
    // "/assets/index.html", which counts as an asset.
    return WebTarget{full, isAssetPath(c)};
  }
  if (asset) return WebTarget{};
  return std::nullopt;
}

std::string quoted(const std::string& tag, const char* suffix) { return "\"" + tag + suffix + "\""; }

// Whether an If-None-Match value names one of the entry's tags (weak comparison) or is "*".
bool namesTag(const std::string& header, const std::string& tag) {
  if (header.find('*') != std::string::npos) return true;
  for (const char* suffix : {"", "-br", "-gz"}) {
    // The quotes make this a match of the whole tag, and a leading W/ is passed over. Every
    // coding's tag counts, so a browser holding the gzip copy still gets 304 once Brotli exists.
    const std::string t = quoted(tag, suffix);
    if (header.find(t) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

struct WebFiles::State {
  fs::path base;
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::unordered_map<std::string, std::shared_ptr<WebEntry>> entries;  // by full path
  std::deque<std::shared_ptr<WebEntry>> pending;                      // waiting for their Brotli form
  // True while the worker compresses without the mutex; the queue alone may look empty while the
  // last form is still being made.
  bool busy = false;
  // Atomic because its address is handed to brotliBytes while the mutex is released.
  std::atomic<bool> stop{false};
  std::thread worker;

  void work() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stop || !pending.empty(); });
      if (stop) return;
      auto entry = pending.front();
      pending.pop_front();
      busy = true;
      // Requests go on being answered during the slow compression. The plain bytes no longer
      // change after load, and the worker's own pointer keeps the entry alive if a newer version
      // replaces it in the map.
      lock.unlock();
      auto br = brotliBytes(*entry->plain, kBrotliBest, &stop);
      lock.lock();
      busy = false;
      if (br && br->size() < entry->plain->size()) entry->br = std::make_shared<const std::string>(std::move(*br));
      if (pending.empty()) idle.notify_all();
    }
  }

  // Runs without the mutex, so two requests may load the same file at once; answer settles which
  // entry stays. Null when the file can't be opened.
  std::shared_ptr<WebEntry> load(const fs::path& file, const struct stat& st, bool asset) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream data;
    data << in.rdbuf();
    auto entry = std::make_shared<WebEntry>();
    entry->type = contentTypeFor(file.filename().string());
    entry->immutable = asset;
    entry->size = st.st_size;
    entry->mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    auto plain = std::make_shared<const std::string>(data.str());
    entry->plain = plain;
    // Hashing the content keeps the ETag when a file is only touched or copied again with the same
    // bytes.
    entry->tag = crypto::sha256Hex(*plain).substr(0, 24);
    if (compressibleType(entry->type) && plain->size() > 0) {
      auto gz = gzipBytes(*plain, kGzipBest);
      // Kept only when smaller than the plain bytes; very short files can grow under gzip.
      if (gz.size() < plain->size()) entry->gzip = std::make_shared<const std::string>(std::move(gz));
      if (plain->size() <= kBrotliAtOnceUpTo) {
        auto br = brotliBytes(*plain, kBrotliBest);
        if (br && br->size() < plain->size()) entry->br = std::make_shared<const std::string>(std::move(*br));
      } else {
        entry->brQueued = true;  // queued by the caller
      }
    }
    return entry;
  }
};

WebFiles::WebFiles(std::string root) : state_(std::make_shared<State>()) {
  std::error_code ec;
  state_->base = fs::weakly_canonical(root, ec);
}

WebFiles::~WebFiles() {
  {
    // Set under the mutex so that the worker can't check its condition, miss the change and then
    // sleep through the notification.
    std::lock_guard lock(state_->mutex);
    state_->stop = true;
  }
  state_->wake.notify_all();
  // The thread uses State by plain reference, so it must have ended before the state goes.
  if (state_->worker.joinable()) state_->worker.join();
}

void WebFiles::settle() {
  std::unique_lock lock(state_->mutex);
  state_->idle.wait(lock, [&] { return state_->pending.empty() && !state_->busy; });
}

std::optional<Reply> WebFiles::answer(const httplib::Request& req) {
  State& s = *state_;
  auto target = resolveWebPath(s.base, req.path);
  if (!target) return std::nullopt;
  if (target->file.empty()) return message(404, "Not found: " + req.path);

  struct stat st {};
  if (::stat(target->file.c_str(), &st) != 0) return message(404, "Not found: " + req.path);
  const int64_t mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  const std::string key = target->file.string();

  std::shared_ptr<WebEntry> entry;
  Bytes br;
  {
    std::lock_guard lock(s.mutex);
    auto it = s.entries.find(key);
    if (it != s.entries.end() && it->second->size == st.st_size && it->second->mtimeNs == mtimeNs) {
      entry = it->second;
      // Copied under the mutex, as the worker may be setting this pointer.
      br = entry->br;
    }
  }
  if (!entry) {
    entry = s.load(target->file, st, target->asset);
    if (!entry) return message(404, "Not found: " + req.path);
    std::lock_guard lock(s.mutex);
    auto& slot = s.entries[key];
    // The first entry stays, with a Brotli form that is already made or queued, so the same
    // version isn't queued twice.
    if (slot && slot->tag == entry->tag && slot->size == entry->size && slot->mtimeNs == entry->mtimeNs) {
      entry = slot;  // another request read the same version first
    } else {
      slot = entry;
      if (entry->brQueued) {
        s.pending.push_back(entry);
        // Started under the mutex at the first large file, so there is one worker at most.
        if (!s.worker.joinable()) s.worker = std::thread([&s] { s.work(); });
        s.wake.notify_one();
      }
    }
    br = entry->br;
  }

  Reply r;
  r.contentType = entry->type;
  r.headers.emplace_back("Cache-Control", entry->immutable ? kImmutable : "no-cache");
  // Sent with plain answers too, so that a shared cache doesn't hand one client's coding to
  // another.
  const bool negotiated = entry->gzip || br || entry->brQueued;
  if (negotiated) r.headers.emplace_back("Vary", "Accept-Encoding");
  const std::string accept = req.get_header_value("Accept-Encoding");
  const char* coding = nullptr;
  const char* suffix = "";
  if (br && acceptsCoding(accept, "br")) {
    r.sharedBody = br;
    coding = "br";
    suffix = "-br";
  } else if (entry->gzip && acceptsCoding(accept, "gzip")) {
    r.sharedBody = entry->gzip;
    coding = "gzip";
    suffix = "-gz";
  } else {
    r.sharedBody = entry->plain;
  }
  r.headers.emplace_back("ETag", quoted(entry->tag, suffix));
  // The 304 still carries Cache-Control, Vary and ETag, but no body and so no Content-Encoding.
  if (namesTag(req.get_header_value("If-None-Match"), entry->tag)) {
    r.status = 304;
    r.sharedBody.reset();
    return r;
  }
  if (coding) r.headers.emplace_back("Content-Encoding", coding);
  return r;
}

}  // namespace tolvaro::http
