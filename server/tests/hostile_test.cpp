// Every write route the server registers, sent a table of hostile bodies: wrong shapes, wrong types,
// huge texts and numbers, deep nesting, invalid UTF-8, junk path parameters, huge paging values. No
// answer may be a 5xx or a dropped connection, and the server must stay alive.
//
// The server runs in a child process, so that a crash is seen as what it is (the connection drops and
// the child dies) and the test can name the route and the body that caused it.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

using Clock = std::chrono::steady_clock;

// A valid-looking value for every field a handler of the server reads; bodies are this with one value
// made hostile, so that a handler gets past the fields it reads first.
json baseBody(const json& ids) {
  const std::string text = "Hostile";
  return {
      // sign-in and sign-up
      {"email", "hostile@example.com"},
      {"password", kPassword},
      {"newPassword", kPassword},
      {"businessName", text},
      {"ownerName", text},
      {"phone", "+12025550100"},
      {"businessType", "Retail Store"},
      {"country", "Pakistan"},
      {"additionalBusinessTypeIds", json::array({"x"})},
      {"refCode", text},
      {"otp", "123456"},
      {"flow", "login"},
      {"token", text},
      {"fcmToken", text},
      // settings
      {"name", text},
      {"address", text},
      {"registrationNumber", text},
      {"taxId", ""},
      {"nationalId", text},
      {"invoiceTerms", text},
      {"logoUrl", "https://example.com/logo.png"},
      {"currency", "USD"},
      {"taxRate", 5},
      {"timezone", "UTC"},
      {"openingTime", "09:00"},
      {"closingTime", "18:00"},
      // customers and their import
      {"notes", text},
      {"customerId", ids.value("customer", "")},
      {"filename", "customers.csv"},
      {"rows", json::array({{{"name", "Row"},
                             {"phone", "+12025550111"},
                             {"email", "row@example.com"},
                             {"joinedDate", "2024-01-15"},
                             {"address", text},
                             {"notes", text},
                             {"customerId", "C-1"}}})},
      // products and reference data
      {"productId", "P-1"},
      {"sku", "SKU-HOSTILE"},
      {"barcode", "4006381333931"},
      {"category", text},
      {"categoryId", ""},
      {"supplier", text},
      {"supplierId", ""},
      {"manufacturer", text},
      {"manufacturerId", ""},
      {"condition", "New"},
      {"physicalLocation", text},
      {"description", text},
      {"imageUrl", ""},
      {"deliveryPaymentMethods", ""},
      {"price", 10},
      {"minSellingPrice", 1},
      {"cost", 5},
      {"stock", 3},
      {"lowStockThreshold", 1},
      {"deliveryCharge", 0},
      {"warrantyDays", 30},
      {"isTaxExcluded", false},
      {"status", "active"},
      {"parentId", ""},
      {"percentage", 5},
      {"isActive", true},
      {"amount", 3},
      {"type", "fixed"},
      {"model", text},
      {"deviceType", text},
      // checkout, payments, refunds
      {"items", json::array({{{"productId", ids.value("product", "")}, {"quantity", 1}, {"unitPrice", 1e6}}})},
      {"paymentMethod", "Cash"},
      {"miscCharges", json::array({{{"name", "Fee"}, {"amount", 1}, {"type", "fixed"}}})},
      {"amountReceived", 5},
      {"amountPaid", 1},
      {"totalOverride", 5},
      {"restoreStock", true},
      {"reason", text},
      {"ids", json::array({"ffffffffffffffffffffffff"})},
      // templates, feedback, permissions
      {"style", "classic"},
      {"primaryColor", "#2563eb"},
      {"fontSize", "medium"},
      {"paperSize", "a4"},
      {"showLogo", true},
      {"footerText", text},
      {"typeOverrides", {{"sales", {{"footerMessage", text}}}}},
      {"rating", 4},
      {"comment", text},
      {"permissionCodes", json::array({"pos_sales"})},
  };
}

struct Body {
  std::string name;
  std::string text;
};

// Hostile values at one place of the base body. The probe (a value of the wrong type) comes first:
// when the route answers it just as it answers the base body, the route does not read the place, and
// the costlier values (huge texts and numbers) and the places inside it are skipped.
struct Place {
  json::json_pointer path;
  std::string probeName;
  json probe;
  std::vector<Body> more;
  std::vector<Place> inside;
};

Place placeOf(const json& base, const json& at, const json::json_pointer& path) {
  const std::string huge = "2024-01-01T" + std::string(100 * 1024, 'a');  // a date's start, then 100 KB
  auto with = [&](const std::string& what, const json& value) {
    json body = base;
    body[path] = value;
    return Body{path.to_string() + " = " + what, body.dump()};
  };
  Place p{path, "", nullptr, {}, {}};
  auto probe = [&](const std::string& what, const json& value) {
    p.probeName = what;
    p.probe = value;
  };
  if (at.is_object() || at.is_array()) {
    probe("a text", "x");
    p.more.push_back(at.is_array() ? with("an object", json::object()) : with("a list", json::array()));
    if (at.is_object()) {
      for (auto it = at.begin(); it != at.end(); ++it) p.inside.push_back(placeOf(base, it.value(), path / it.key()));
    } else if (!at.empty()) {
      p.inside.push_back(placeOf(base, at[0], path / 0));
    }
  } else if (at.is_string()) {
    probe("a number", 7);
    p.more.push_back(with("100 KB of text", huge));
    const std::string key = path.back();
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "Url") == 0)
      p.more.push_back(with("a 100 KB link", "https://" + huge));
  } else if (at.is_number()) {
    probe("text", "12abc");
    for (const auto& [what, v] : std::vector<std::pair<std::string, json>>{
             {"1e308", 1e308}, {"-1e308", -1e308}, {"9223372036854775807", INT64_MAX}, {"-1", -1}, {"0.001", 0.001}}) {
      p.more.push_back(with(what, v));
    }
  } else {
    probe("text", "yes");
  }
  return p;
}

// Bodies every route gets, whatever it reads.
std::vector<Body> shapeBodies(const json& base) {
  std::vector<Body> out = {
      {"a list", "[]"},
      {"a text", "\"text\""},
      {"a number", "42"},
      {"null", "null"},
      {"an empty object", "{}"},
      {"nested junk", R"({"a":[{"b":{"c":[null,1,"x",{"d":[]}]}}],"items":[[[]]],"rows":{"x":[1]}})"},
      {"deeply nested lists", std::string(100000, '[') + std::string(100000, ']')},
      {"deeply nested objects",
       [] {
         std::string s;
         for (int i = 0; i < 20000; ++i) s += "{\"a\":";
         return s + "1" + std::string(20000, '}');
       }()},
      {"invalid UTF-8", "{\"name\":\"\xff\xfe\xc3\",\"email\":\"a\xc0\xafz@x.io\"}"},
      {"not JSON", "{\"name\": "},
  };
  // Every field at once with one wrong value, for handlers that check their fields in another order.
  for (const auto& [what, value] : std::vector<std::pair<std::string, json>>{{"a list", json::array()},
                                                                             {"an object", json::object()},
                                                                             {"1e308", 1e308},
                                                                             {"-1e308", -1e308},
                                                                             {"9223372036854775807", INT64_MAX},
                                                                             {"null", nullptr},
                                                                             {"true", true},
                                                                             {"an empty text", ""}}) {
    json body = json::object();
    for (auto it = base.begin(); it != base.end(); ++it) body[it.key()] = value;
    out.push_back({"every field " + what, body.dump()});
  }
  return out;
}

// The path of a route pattern with each parameter filled in.
std::string fill(const std::string& pattern, const std::string& value) {
  std::string out;
  for (const auto& seg : http::splitPath(pattern)) {
    out += "/";
    out += seg.size() > 2 && seg.front() == '{' ? value : seg;
  }
  return out;
}

// The server in a child process: it prepares what the walk needs and hands it over as one JSON line.
class ServerProcess {
 public:
  ServerProcess() {
    int toParent[2], toChild[2];
    if (::pipe(toParent) != 0 || ::pipe(toChild) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::close(toParent[0]);
      ::close(toChild[1]);
      int code = 4;
      try {
        code = serve(toParent[1], toChild[0]);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "the server process failed: %s\n", e.what());
      }
      ::_exit(code);
    }
    ::close(toParent[1]);
    ::close(toChild[0]);
    fromChild_ = toParent[0];
    control_ = toChild[1];
    try {
      facts = readFacts();
    } catch (...) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      ::close(fromChild_);
      ::close(control_);
      throw;
    }
  }
  ~ServerProcess() {
    if (control_ >= 0) ::close(control_);
    if (fromChild_ >= 0) ::close(fromChild_);
    if (alive()) ::kill(pid_, SIGKILL);
    if (!reaped_) ::waitpid(pid_, &status_, 0);
    if (facts.contains("dir")) std::filesystem::remove_all(facts["dir"].get<std::string>());
  }

  // False once the child has exited (its status is then kept).
  bool alive() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (reaped_) return false;
    pid_t r = ::waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) reaped_ = true;
    return !reaped_;
  }
  // Whether the child is still alive after a dropped connection: a crashing server may take a moment
  // (a sanitizer's report) to exit.
  bool survives(std::chrono::seconds deadline) {
    auto until = Clock::now() + deadline;
    while (alive() && Clock::now() < until) ::poll(nullptr, 0, 10);
    return alive();
  }
  std::string deathCause() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (WIFSIGNALED(status_)) return std::string("killed by signal ") + strsignal(WTERMSIG(status_));
    if (WIFEXITED(status_)) return "exited with code " + std::to_string(WEXITSTATUS(status_));
    return "stopped";
  }
  // Asks the child to stop and waits for it, at most `deadline`; true when it exited cleanly.
  bool stop(std::chrono::seconds deadline) {
    ::close(control_);
    control_ = -1;
    auto until = Clock::now() + deadline;
    while (alive() && Clock::now() < until) ::poll(nullptr, 0, 10);
    return !alive() && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
  }

  json facts;

 private:
  static int serve(int out, int control) {
    {
      // The WhatsApp webhook configured, so that hostile bodies meet its signature check.
      TestServer srv([](Settings& s) {
        s.whatsappVerifyToken = "hostile-verify";
        s.whatsappAppSecret = "hostile-secret";
      });
      std::string token = srv.login("owner@demo.tolvaro.test");
      // A sale and an import, so that orders and import batches have a real record too.
      std::string product, customer;
      {
        auto db = srv.app->services().db.acquire();
        auto p = db->query("SELECT id FROM products WHERE status = 'active' ORDER BY seq LIMIT 1");
        if (p.step()) product = p.text(0);
        auto c = db->query("SELECT id FROM records WHERE collection = 'customers' ORDER BY seq LIMIT 1");
        if (c.step()) customer = c.text(0);
      }
      srv.post("/api/v1/admin/pos/checkout",
               {{"items", {{{"productId", product}, {"quantity", 1}, {"unitPrice", 1e6}}}}, {"paymentMethod", "Card"}},
               token);
      srv.post("/api/v1/admin/customers/import", {{"rows", {{{"name", "Imported Row"}}}}}, token);

      json routes = json::array();
      json ids = json::object();
      // A real id for each route with a parameter: a record of the collection its path names.
      {
        auto db = srv.app->services().db.acquire();
        for (const auto& r : srv.app->registry().router.routes()) {
          routes.push_back({{"method", r.method}, {"pattern", r.pattern}});
          std::string segment;
          for (const auto& seg : r.segments) {
            if (seg.front() == '{') break;
            segment = seg;
          }
          std::string key;
          for (char ch : segment)
            if (ch != '-') key += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
          auto pick = [&](const std::string& sql, const std::string& arg) {
            auto s = db->query(sql, arg);
            return s.step() ? s.text(0) : std::string();
          };
          std::string id;
          if (key == "products") {
            id = product;
          } else if (key == "staff") {
            id = pick("SELECT id FROM users WHERE business_id = ? AND role <> 'admin' ORDER BY rowid LIMIT 1",
                      businessOf(*db));
          } else if (key == "notifications") {
            id = pick("SELECT n.id FROM notifications n JOIN users u ON u.id = n.user_id WHERE u.email = ? LIMIT 1",
                      "owner@demo.tolvaro.test");
          } else {
            id = pick("SELECT id FROM records WHERE lower(replace(collection, '_', '')) = ? ORDER BY seq LIMIT 1", key);
          }
          if (id.empty()) id = businessOf(*db);
          ids[r.pattern] = id;
        }
      }
      json facts = {{"port", srv.port}, {"dir", srv.dir.string()},
                    {"token", token},   {"routes", routes},
                    {"ids", ids},       {"base", {{"product", product}, {"customer", customer}}}};
      std::string line = facts.dump() + "\n";
      if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
      char ch;
      while (::read(control, &ch, 1) > 0) {
      }  // the parent closes the pipe when it is done
    }
    return 0;
  }

  static std::string businessOf(store::Connection& db) {
    auto s = db.query("SELECT business_id FROM users WHERE email = ?", "owner@demo.tolvaro.test");
    return s.step() ? s.text(0) : std::string();
  }

  json readFacts() {
    std::string line;
    auto until = Clock::now() + std::chrono::seconds(60);
    while (line.empty() || line.back() != '\n') {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) throw std::runtime_error("the server process did not start within 60 seconds");
      pollfd p{fromChild_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(fromChild_, buf, sizeof buf);
      if (n <= 0) throw std::runtime_error("the server process ended before it was ready");
      line.append(buf, static_cast<size_t>(n));
    }
    return json::parse(line);
  }

  pid_t pid_ = -1;
  int fromChild_ = -1, control_ = -1;
  std::mutex mutex_;  // walkers ask from several threads
  int status_ = 0;
  bool reaped_ = false;
};

struct Answer {
  int status = -1;
  std::string message;
};

Answer send(httplib::Client& c, const std::string& method, const std::string& path, const std::string& body,
            const std::string& token) {
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  httplib::Result r = method == "POST"    ? c.Post(path.c_str(), h, body, "application/json")
                      : method == "PUT"   ? c.Put(path.c_str(), h, body, "application/json")
                      : method == "PATCH" ? c.Patch(path.c_str(), h, body, "application/json")
                                          : c.Delete(path.c_str(), h, body, "application/json");
  if (!r) return {};
  json j = json::parse(r->body, nullptr, false);
  return {r->status, j.is_object() ? j.value("message", "") : r->body.substr(0, 200)};
}

}  // namespace

TEST(Hostile, NoWriteRouteFailsOrFallsOverOnHostileBodies) {
  ServerProcess server;
  const json& facts = server.facts;
  const std::string token = facts["token"];
  ASSERT_FALSE(token.empty());
  const int port = facts["port"];
  const json base = baseBody(facts["base"]);
  const Body baseText{"the base body", base.dump()};
  const std::vector<Body> shapes = shapeBodies(base);
  std::vector<Place> places;
  for (auto it = base.begin(); it != base.end(); ++it) {
    places.push_back(placeOf(base, it.value(), json::json_pointer("/" + it.key())));
  }

  // Deletes go last, so that the other routes still find their real records.
  std::vector<std::pair<std::string, std::string>> writes, deletes;
  for (const auto& r : facts["routes"]) {
    std::string method = r["method"];
    if (method == "DELETE")
      deletes.emplace_back(method, r["pattern"]);
    else if (method != "GET")
      writes.emplace_back(method, r["pattern"]);
  }
  ASSERT_GT(writes.size() + deletes.size(), 40u);

  std::atomic<int> failures{0};
  std::atomic<bool> dead{false};
  const std::string junkIds[] = {"zzz", "ffffffffffffffffffffffff", "%00",   "..%2F..%2Fetc",
                                 "-1",  std::string(3000, '9'),     "%FF%FE"};

  // Walks routes taken from `routes` one at a time, over a connection of its own.
  auto walker = [&](const std::vector<std::pair<std::string, std::string>>& routes, std::atomic<size_t>& next) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(10, 0);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Sends one body; a 5xx, a dropped connection or a dead server is a failure naming route and body.
    auto check = [&](const std::string& method, const std::string& path, const Body& b, const std::string& bearer) {
      if (dead || failures > 20) return Answer{};
      Answer a = send(client, method, path, b.text, bearer);
      if (a.status >= 0 && a.status < 500) return a;
      ++failures;
      std::string who = method + " " + path.substr(0, 120) + (bearer.empty() ? " (no token)" : "") + " with " + b.name;
      if (!server.survives(std::chrono::seconds(5))) {
        if (!dead.exchange(true)) ADD_FAILURE() << "the server died (" << server.deathCause() << ") on " << who;
      } else if (a.status < 0) {
        ADD_FAILURE() << "the connection dropped on " << who;
      } else {
        ADD_FAILURE() << a.status << " \"" << a.message << "\" on " << who;
      }
      return a;
    };
    for (size_t i = next++; i < routes.size() && !dead; i = next++) {
      const auto& [method, pattern] = routes[i];
      const std::string path = fill(pattern, facts["ids"].value(pattern, ""));
      for (const auto& b : shapes) check(method, path, b, token);
      const Answer plain = check(method, path, baseText, token);
      // Probes a group of places at once and halves a group the route reads, down to single places,
      // which then get their costlier values and their inner places.
      std::function<void(const std::vector<const Place*>&)> walk = [&](const std::vector<const Place*>& group) {
        json body = base;
        std::string name;
        for (const Place* p : group) {
          body[p->path] = p->probe;
          name += (name.empty() ? "" : ", ") + p->path.to_string() + " = " + p->probeName;
        }
        Answer a = check(method, path, {name, body.dump()}, token);
        if (a.status == plain.status && a.message == plain.message) return;  // the route reads none of them
        if (group.size() > 1) {
          const auto half = group.begin() + static_cast<std::ptrdiff_t>(group.size() / 2);
          walk({group.begin(), half});
          walk({half, group.end()});
          return;
        }
        for (const auto& b : group[0]->more) check(method, path, b, token);
        std::vector<const Place*> inner;
        for (const auto& p : group[0]->inside) inner.push_back(&p);
        if (!inner.empty()) walk(inner);
      };
      std::vector<const Place*> all;
      for (const auto& p : places) all.push_back(&p);
      walk(all);
      check(method, path, baseText, "");
      if (pattern.find('{') != std::string::npos) {
        for (const auto& junk : junkIds) {
          check(method, fill(pattern, junk), baseText, token);
          check(method, fill(pattern, junk), shapes[0], token);
        }
      }
    }
    client.stop();
  };
  // Four connections at a time; the server serves them side by side, as it serves tills and pages.
  for (const auto* routes : {&writes, &deletes}) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&] { walker(*routes, next); });
    for (auto& t : threads) t.join();
    if (dead) return;
  }

  // Lists with huge and odd paging values.
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(10, 0);
  client.set_tcp_nodelay(true);
  for (const auto& r : facts["routes"]) {
    if (r["method"] != "GET" || r["pattern"].get<std::string>().find('{') != std::string::npos) continue;
    const std::string pattern = r["pattern"];
    if (pattern == "/api/v1/push/stream") continue;  // an event stream, not a list
    for (const char* q :
         {"?page=9223372036854775807&limit=2000", "?page=1&limit=9223372036854775807",
          "?page=-9223372036854775808&limit=-1", "?page=99999999999999999999999&limit=1e9", "?page=1.5&limit=abc",
          "?search=%FF%FE%00&sortBy=%27&sortOrder=%00", "?search=ab%00c&status=%00&type=%FF"}) {
      httplib::Headers h = {{"Authorization", "Bearer " + token}};
      httplib::Result res = client.Get((pattern + q).c_str(), h);
      std::string who = "GET " + pattern + q;
      if (!res) {
        const bool survived = server.survives(std::chrono::seconds(5));
        ADD_FAILURE() << (survived ? "the connection dropped on " : "the server died on ") << who;
        if (!survived) return;
        continue;
      }
      EXPECT_LT(res->status, 500) << who << ": " << res->body.substr(0, 200);
    }
  }
  client.stop();

  EXPECT_TRUE(server.alive()) << "the server died (" << server.deathCause() << ")";
  EXPECT_TRUE(server.stop(std::chrono::seconds(30))) << "the server did not stop cleanly: " << server.deathCause();
}

}  // namespace tolvaro::test
