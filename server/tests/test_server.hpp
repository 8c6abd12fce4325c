// A real server for one test: its own temporary database, uploads folder and outbox, a manual clock,
// the demo seed, listening on a free loopback port.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "app/app.hpp"

namespace tolvaro::test {

using nlohmann::json;

inline const std::string kPassword = "Test-pass-1";

// The API's paths and the demo's accounts.
inline const std::string kApi = "/api/v1";
inline const std::string kAdminApi = "/api/v1/admin";
inline const std::string kMedicalApi = "/api/v1/admin/medical";
inline const std::string kRealEstateApi = "/api/v1/admin/real-estate";
inline const std::string kVendorApi = "/api/v1/admin/vendor";
inline const std::string kOwner = "owner@demo.tolvaro.test";
inline const std::string kCashier = "cashier@demo.tolvaro.test";
inline const std::string kStaff = "staff@demo.tolvaro.test";
inline const std::string kOperator = "operator@demo.tolvaro.test";
inline const std::string kRealtyOwner = "realty@demo.tolvaro.test";

struct Resp {
  int status = 0;
  json body;
  std::string raw;
  httplib::Headers headers;
  std::string header(const std::string& k) const {
    auto it = headers.find(k);
    return it == headers.end() ? std::string() : it->second;
  }
};

// Settings of a server whose files all live in `dir`, on a free port.
inline Settings settingsIn(const std::filesystem::path& dir) {
  Settings s;
  s.port = 0;
  s.dbPath = (dir / "test.sqlite").string();
  s.uploadsDir = (dir / "uploads").string();
  s.outboxPath = (dir / "outbox.jsonl").string();
  s.devicesDir = (dir / "devices").string();
  s.sheetsDir = (dir / "sheets").string();
  s.mailboxesDir = (dir / "mailboxes").string();
  s.storesDir = (dir / "stores").string();
  s.secretKeyPath = (dir / "secret.key").string();
  s.whatsappOutboxPath = (dir / "whatsapp-outbox.jsonl").string();
  return s;
}

// The clock every test server starts at, so that a seeded folder made by one test fits every other.
inline constexpr int64_t kTestStartMs = 1'800'000'000'000;

// A private file's link as stored, without the signature (?exp=…&sig=…) that answers add and that runs out.
inline std::string withoutSignature(const std::string& url) { return url.substr(0, url.find("?exp=")); }
inline bool isSignedLink(const std::string& url) {
  return url.find("?exp=") != std::string::npos && url.find("&sig=") != std::string::npos;
}

// Seeding the demo costs far more than copying its files, so each set of seed settings is seeded once into
// a template folder (under $TOLVARO_TEST_SEEDS, which ctest empties at the start of every run, or else a
// folder of this user's in the temporary directory) that every later test server copies. The folder's
// name holds the test program's size and time, so a rebuilt program never reads an older seed.
class SeedTemplates {
public:
  // The template folder for these settings, seeding it first when no other test has.
  static std::filesystem::path folderFor(const Settings& wanted) {
    namespace fs = std::filesystem;
    const char* env = std::getenv("TOLVARO_TEST_SEEDS");
    fs::path root = env && *env ? fs::path(env)
                                : fs::temp_directory_path() / ("tolvaro-test-seeds-" + std::to_string(::getuid()));
    fs::create_directories(root);
    const fs::path folder = root / key(wanted);
    if (fs::exists(folder / "ready")) return folder;
    // One maker at a time; the others wait on the lock and then find the folder made.
    const fs::path lockPath = root / "lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + lockPath.string());
    ::flock(fd, LOCK_EX);
    try {
      if (!fs::exists(folder / "ready")) make(wanted, folder);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    return folder;
  }

private:
  static std::string key(const Settings& s) {
    struct stat st {};
    std::string program = "unknown";
    if (::stat("/proc/self/exe", &st) == 0)
      program = std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
                std::to_string(st.st_mtim.tv_nsec);
    // The demo's days are those of the hour it was seeded in, and every zone the demo keeps starts its day
    // on the hour: a test of a later hour seeds again, so that no business's midnight falls between.
    const auto hour =
        std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch());
    // Every setting the seed could read; paths, port and threads differ per test and are left out.
    const json parts = {program, hour.count(), s.seed, s.demoPassword, s.seedPastSales, s.passwordCost.ops,
                        s.passwordCost.memBytes, s.publicSite, s.apkUrl, s.whatsappVerifyToken,
                        s.whatsappAppSecret, s.maxJsonBytes, s.maxUploadBytes, s.maxApkBytes, s.maxImportRows};
    return "seed-" + std::to_string(std::hash<std::string>{}(parts.dump()));
  }

  static void make(Settings s, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path building = folder.string() + ".building";
    fs::remove_all(building);
    fs::create_directories(building);
    Settings paths = settingsIn(building);
    paths.seed = s.seed;
    s.dbPath = paths.dbPath;
    s.uploadsDir = paths.uploadsDir;
    s.outboxPath = paths.outboxPath;
    s.devicesDir = paths.devicesDir;
    s.sheetsDir = paths.sheetsDir;
    s.mailboxesDir = paths.mailboxesDir;
    s.storesDir = paths.storesDir;
    s.secretKeyPath = paths.secretKeyPath;
    s.whatsappOutboxPath = paths.whatsappOutboxPath;
    {
      ManualClock clock{kTestStartMs};
      App app(s, clock);
      if (auto err = app.prepare()) throw std::runtime_error(*err);
    }
    std::ofstream(building / "ready") << "seeded\n";
    fs::remove_all(folder);
    fs::rename(building, folder);
  }
};

class TestServer {
public:
  // `setup` may change the settings; `extra` may register test-only routes and collections.
  explicit TestServer(std::function<void(Settings&)> setup = {}, std::function<void(Registry&)> extra = {}) {
    static int counter = 0;
    dir = std::filesystem::temp_directory_path() /
          ("tolvaro-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Settings s = settingsIn(dir);
    s.seed = "demo";
    s.demoPassword = kPassword;
    s.passwordCost = crypto::PasswordCost::minimal();
    s.threads = 8;
    s.quiet = true;
    s.seedPastSales = false;  // tests start from a business with no order history
    s.timers = false;         // a test that moves the clock runs the timer's work itself, or asks for it
    if (setup) setup(s);
    app = std::make_unique<App>(s, clock);
    const size_t hooks = app->registry().seedHooks().size();
    if (extra) extra(app->registry());
    // A test that reads what seeding prints, or adds seed hooks of its own, seeds afresh; the others start
    // on a copy of the seeded template (the server has opened none of its files yet).
    if (s.seed == "demo" && s.quiet && app->registry().seedHooks().size() == hooks) {
      const auto from = SeedTemplates::folderFor(s);
      for (const auto& entry : std::filesystem::directory_iterator(from)) {
        if (entry.path().filename() == "ready") continue;
        std::filesystem::copy(entry.path(), dir / entry.path().filename(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      }
    }
    if (auto err = app->prepare()) throw std::runtime_error(*err);
    if (auto err = app->bind()) throw std::runtime_error(*err);
    port = app->port();
    thread = std::thread([this] { app->run(); });
    for (int i = 0; i < 500 && !app->isRunning(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~TestServer() {
    app->stop();
    if (thread.joinable()) thread.join();
    app.reset();
    std::filesystem::remove_all(dir);
  }

  Resp send(const std::string& method, const std::string& path, const std::string& body = {},
            const std::string& token = {}, httplib::Headers headers = {},
            const std::string& contentType = "application/json") {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(10, 0);
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto call = [&]() -> httplib::Result {
      if (method == "GET") return c.Get(path.c_str(), headers);
      if (method == "POST") return c.Post(path.c_str(), headers, body, contentType.c_str());
      if (method == "PUT") return c.Put(path.c_str(), headers, body, contentType.c_str());
      if (method == "PATCH") return c.Patch(path.c_str(), headers, body, contentType.c_str());
      if (method == "DELETE") return c.Delete(path.c_str(), headers, body, contentType.c_str());
      return c.Options(path.c_str(), headers);
    };
    httplib::Result r = call();
    Resp out;
    if (!r) {
      out.status = -1;
      out.raw = httplib::to_string(r.error());
      return out;
    }
    out.status = r->status;
    out.raw = r->body;
    out.headers = r->headers;
    out.body = json::parse(r->body, nullptr, false);
    return out;
  }
  Resp get(const std::string& path, const std::string& token = {}, httplib::Headers h = {}) {
    return send("GET", path, {}, token, std::move(h));
  }
  Resp post(const std::string& path, const json& body, const std::string& token = {}, httplib::Headers h = {}) {
    return send("POST", path, body.dump(), token, std::move(h));
  }
  Resp patch(const std::string& path, const json& body, const std::string& token = {}, httplib::Headers h = {}) {
    return send("PATCH", path, body.dump(), token, std::move(h));
  }
  Resp put(const std::string& path, const json& body, const std::string& token = {}) {
    return send("PUT", path, body.dump(), token);
  }
  Resp del(const std::string& path, const std::string& token = {}, const json& body = nullptr) {
    return send("DELETE", path, body.is_null() ? std::string() : body.dump(), token);
  }

  // Signs in a verified account and returns its access token.
  std::string login(const std::string& email, const std::string& password = kPassword) {
    Resp r = post("/api/v1/user/login", {{"email", email}, {"password", password}});
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"].value("accessToken", "");
  }

  // The id of the user with the email, "" when there is none.
  std::string userId(const std::string& email) {
    auto db = app->services().db.acquire();
    auto s = db->query("SELECT id FROM users WHERE email = ?", email);
    return s.step() ? s.text(0) : "";
  }

  // Every message in the outbox, oldest first.
  std::vector<json> outbox() const {
    std::vector<json> out;
    std::ifstream in(dir / "outbox.jsonl");
    std::string line;
    while (std::getline(in, line)) out.push_back(json::parse(line));
    return out;
  }
  std::string lastCode(const std::string& email) const {
    std::string code;
    for (const auto& m : outbox())
      if (m["to"] == email) code = m["code"];
    return code;
  }

  // Registers a second business through sign-up and its code; returns the owner's token.
  std::string registerBusiness(const std::string& name, const std::string& email) {
    Resp r = post("/api/v1/user/register", {{"businessName", name},
                                            {"ownerName", name + " Owner"},
                                            {"email", email},
                                            {"phone", "+12025550199"},
                                            {"password", kPassword},
                                            {"businessType", "Retail Store"},
                                            {"country", "Pakistan"}});
    EXPECT_EQ(r.status, 201) << r.raw;
    Resp v = post("/api/v1/user/verify-otp", {{"email", email}, {"otp", lastCode(email)}, {"flow", "signup"}});
    EXPECT_EQ(v.status, 200) << v.raw;
    return v.body["data"].value("accessToken", "");
  }

  // Uploads one file as the token's user; gives the answer's data ({key, url}), null on failure.
  json upload(const std::string& token, const std::string& filename, const std::string& content,
              const std::string& type) {
    httplib::Client c("127.0.0.1", port);
    httplib::MultipartFormDataItems items = {{"file", content, filename, type}};
    auto r = c.Post("/api/v1/upload", {{"Authorization", "Bearer " + token}}, items);
    EXPECT_TRUE(r && r->status == 200);
    return r && r->status == 200 ? json::parse(r->body)["data"] : json();
  }

  std::filesystem::path dir;
  ManualClock clock{kTestStartMs};
  std::unique_ptr<App> app;
  std::thread thread;
  int port = 0;
};

// A signed-in caller that creates records and reads them back.
struct SignedIn {
  TestServer& srv;
  std::string token;

  Resp get(const std::string& path) { return srv.get("/api/v1" + path, token); }
  Resp post(const std::string& path, const json& body) { return srv.post("/api/v1" + path, body, token); }
  Resp patch(const std::string& path, const json& body) { return srv.patch("/api/v1" + path, body, token); }
  Resp del(const std::string& path, const json& body = nullptr) { return srv.del("/api/v1" + path, token, body); }
  // The data of a read that must answer 200.
  json data(const std::string& path) {
    Resp r = get(path);
    EXPECT_EQ(r.status, 200) << path << " " << r.raw;
    return r.body["data"];
  }
  // The caller's own user id.
  std::string me() { return data("/user/profile").value("id", ""); }

  std::string create(const std::string& path, const json& body) {
    Resp r = srv.post("/api/v1" + path, body, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  json product(const std::string& id) { return srv.get("/api/v1/admin/products/" + id, token).body["data"]; }
  json customer(const std::string& id) { return srv.get("/api/v1/admin/customers/" + id, token).body["data"]; }
};

}  // namespace tolvaro::test
