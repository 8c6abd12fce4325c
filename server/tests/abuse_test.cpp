// What a stranger on the network tries: guessing passwords and codes, flooding the public forms and the
// error log, sending bodies larger than a route takes (declared or chunked), reading tokens back out of
// the logs, keeping a session alive across a password reset, passing off a page as a picture, and
// opening private files without the right sign-in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kClinicOwner = "medical@demo.tolvaro.test";
constexpr int64_t kMinuteOfClock = 60 * 1000;

// One raw exchange: what the server answered to `request`, and whether it closed the connection after.
struct RawAnswer {
  std::string head, body;
  bool closed = false;
  int64_t elapsedMs = 0;
  int status() const { return head.size() > 12 ? std::atoi(head.c_str() + 9) : -1; }
};

int connectToLoopback(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends `request`, then keeps sending filler (up to `fillerBytes`) while reading, as a client uploading a
// large body would, until the answer is in; then sends nothing more and waits a moment to see whether the
// server closes the connection.
RawAnswer talkRaw(int port, const std::string& request, size_t fillerBytes = 0) {
  RawAnswer out;
  const auto start = std::chrono::steady_clock::now();
  auto since = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  int fd = connectToLoopback(port);
  if (fd < 0) return out;
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  const std::string filler(64 * 1024, 'x');
  size_t sent = 0;
  std::string got;
  char buf[8192];
  int64_t answeredAt = -1;
  auto complete = [&] {
    const size_t end = got.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    std::string head = got.substr(0, end);
    for (char& ch : head) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const size_t at = head.find("content-length:");
    const size_t length = at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 15, nullptr, 10);
    return got.size() >= end + 4 + length;
  };
  while (since() < 10000) {
    const bool answered = answeredAt >= 0;
    if (answered && since() - answeredAt > 1500) break;  // still open
    pollfd p{fd, static_cast<short>(POLLIN | (!answered && sent < fillerBytes ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        out.closed = true;
        break;
      }
      got.append(buf, static_cast<size_t>(n));
      if (!answered && complete()) {
        answeredAt = since();
        out.elapsedMs = answeredAt;
      }
      continue;
    }
    if (p.revents & POLLOUT) {
      ssize_t n = ::send(fd, filler.data(), std::min(filler.size(), fillerBytes - sent), MSG_NOSIGNAL);
      if (n <= 0) fillerBytes = sent;  // the server stopped reading
      else sent += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  const size_t end = got.find("\r\n\r\n");
  out.head = got.substr(0, end);
  if (end != std::string::npos) out.body = got.substr(end + 4);
  return out;
}

std::string rawPostHead(const std::string& path, const std::string& extra) {
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

json rawAnswerJson(const RawAnswer& a) { return json::parse(a.body, nullptr, false); }

int64_t errorRows(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM error_log");
  return s.step() ? s.i64(0) : -1;
}

// Every stored text of the error log, one line per row.
std::string errorLogText(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT endpoint || ' ' || message || ' ' || COALESCE(query_params, '') || ' ' || "
                     "COALESCE(request_body, '') FROM error_log");
  std::string out;
  while (s.step()) out += s.text(0) + "\n";
  return out;
}

std::string storedUploadType(TestServer& srv, const std::string& key) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT content_type FROM uploads WHERE key = ?", key);
  return s.step() ? s.text(0) : "";
}

Resp wrongSignIn(TestServer& srv, const std::string& email) {
  return srv.post("/api/v1/user/login", {{"email", email}, {"password", "not-the-password"}});
}

}  // namespace

// Each kind of guess gets its tries in a window, then 429 with the wait, even for the right answer; the
// window's end (the server's clock moved on) opens it again.
TEST(Abuse, GuessingMeetsALimitThatTheClockLifts) {
  TestServer srv([](Settings& s) { s.limits.codes = {6, 60 * kMinuteOfClock}; });
  const std::string staff = srv.login("staff@demo.tolvaro.test");
  const std::string code = "000000";
  struct Case {
    const char* what;
    int tries;
    int64_t windowMs;
    std::function<Resp()> wrong, right;
    int rightStatus;
  };
  std::string resetCode;
  const Case cases[] = {
      {"a wrong password for one account", 10, 15 * kMinuteOfClock, [&] { return wrongSignIn(srv, kOwner); },
       [&] { return srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}}); }, 200},
      {"a wrong current password", 5, 15 * kMinuteOfClock,
       [&] {
         return srv.patch("/api/v1/user/change-password", {{"currentPassword", "nope-nope"}, {"newPassword", "Another-1"}},
                          staff);
       },
       [&] {
         return srv.patch("/api/v1/user/change-password", {{"currentPassword", kPassword}, {"newPassword", kPassword}},
                          staff);
       },
       200},
      // A new code every time does not reset the count: it is the e-mail's, not the code's.
      {"a wrong reset code", 6, 60 * kMinuteOfClock,
       [&] {
         srv.clock.advance(61 * 1000);
         srv.post("/api/v1/user/forgot-password", {{"email", "cashier@demo.tolvaro.test"}});
         resetCode = srv.lastCode("cashier@demo.tolvaro.test");
         const std::string guess = resetCode == code ? "111111" : code;
         return srv.post("/api/v1/user/verify-otp",
                         {{"email", "cashier@demo.tolvaro.test"}, {"otp", guess}, {"flow", "forgot-password"}});
       },
       [&] {
         return srv.post("/api/v1/user/verify-otp",
                         {{"email", "cashier@demo.tolvaro.test"}, {"otp", resetCode}, {"flow", "forgot-password"}});
       },
       200},
  };
  for (const auto& c : cases) {
    for (int i = 0; i < c.tries; ++i) {
      Resp r = c.wrong();
      EXPECT_EQ(r.status, 400) << c.what << " #" << i + 1 << ": " << r.raw;
    }
    Resp blocked = c.right();
    EXPECT_EQ(blocked.status, 429) << c.what << ": " << blocked.raw;
    const std::string message = blocked.body.value("message", "");
    EXPECT_NE(message.find("Please try again in"), std::string::npos) << c.what << ": " << message;
    const int64_t retry = std::atoll(blocked.header("Retry-After").c_str());
    EXPECT_GT(retry, 0) << c.what;
    EXPECT_LE(retry * 1000, c.windowMs) << c.what;
    EXPECT_EQ(blocked.body.value("retryAfter", int64_t(0)), retry) << c.what;
    srv.clock.advance(c.windowMs);
    if (std::string(c.what) == "a wrong reset code") {
      srv.post("/api/v1/user/forgot-password", {{"email", "cashier@demo.tolvaro.test"}});
      resetCode = srv.lastCode("cashier@demo.tolvaro.test");
    }
    Resp later = c.right();
    EXPECT_EQ(later.status, c.rightStatus) << c.what << " once the window ended: " << later.raw;
  }
}

// Sign-ins from one address are bounded across accounts too, so a scanner cannot spread its guesses; a
// sign-in that works clears its account's count but not the address's.
TEST(Abuse, OneAddressGuessingManyAccountsIsStopped) {
  TestServer srv([](Settings& s) { s.limits.signInPerAddress = {12, 15 * kMinuteOfClock}; });
  for (int i = 0; i < 11; ++i) EXPECT_EQ(wrongSignIn(srv, "scan" + std::to_string(i) + "@example.com").status, 400);
  EXPECT_EQ(srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}}).status, 200);
  EXPECT_EQ(wrongSignIn(srv, "scan-last@example.com").status, 400);
  Resp r = srv.post("/api/v1/user/login", {{"email", kOwner}, {"password", kPassword}});
  EXPECT_EQ(r.status, 429) << r.raw;
  EXPECT_EQ(r.body.value("message", ""), "Too many failed sign-in attempts. Please try again in 15 minutes.");
}

// The public forms take a bounded number of posts per address and hour.
TEST(Abuse, PublicFormsAreBoundedPerAddress) {
  TestServer srv([](Settings& s) { s.limits.publicForms = {3, 60 * kMinuteOfClock}; });
  int n = 0;
  auto unique = [&] { return "form" + std::to_string(++n) + "@example.com"; };
  struct Form {
    const char* what;
    std::function<Resp()> post;
    int status;
  };
  const Form forms[] = {
      {"a demo request", [&] { return srv.post("/api/v1/public/demo-requests", {{"name", "Ann"}, {"email", unique()}}); },
       201},
      {"an affiliate application",
       [&] { return srv.post("/api/v1/public/affiliate-applications", {{"name", "Ann"}, {"email", unique()}}); }, 201},
      {"a sign-up",
       [&] {
         return srv.post("/api/v1/user/register", {{"businessName", "Flood"},
                                                   {"ownerName", "Flood Owner"},
                                                   {"email", unique()},
                                                   {"phone", "+12025550199"},
                                                   {"password", kPassword},
                                                   {"businessType", "Retail Store"},
                                                   {"country", "Pakistan"}});
       },
       201},
  };
  for (const auto& f : forms) {
    for (int i = 0; i < 3; ++i) {
      Resp r = f.post();
      EXPECT_EQ(r.status, f.status) << f.what << " #" << i + 1 << ": " << r.raw;
    }
    Resp over = f.post();
    EXPECT_EQ(over.status, 429) << f.what << ": " << over.raw;
    EXPECT_FALSE(over.header("Retry-After").empty()) << f.what;
  }
  srv.clock.advance(60 * kMinuteOfClock);
  EXPECT_EQ(forms[0].post().status, 201);
}

// A body is judged by its declared length before any of it is read, and a chunked one as it comes: the
// 413 arrives while the client is still sending, the connection then ends, and nothing was held.
TEST(Abuse, BodiesAreJudgedBeforeTheyAreHeld) {
  TestServer srv([](Settings& s) {
    s.maxJsonBytes = 4096;
    s.maxUploadBytes = 64 * 1024;
  });
  const std::string token = srv.login(kOwner);
  const std::string bearer = "Authorization: Bearer " + token + "\r\n";
  const std::string chunkOf5k = "1388\r\n" + std::string(5000, 'a') + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    size_t filler;
    int status;
    bool closes;
  };
  const Case cases[] = {
      {"a 60 MB sign-in", rawPostHead("/api/v1/user/login", "Content-Type: application/json\r\nContent-Length: 60000000\r\n"),
       60000000, 413, true},
      {"a signed-in route over its limit",
       rawPostHead("/api/v1/admin/customers", bearer + "Content-Type: application/json\r\nContent-Length: 5000\r\n") +
           std::string(5000, ' '),
       0, 413, true},
      {"a chunked body past the limit",
       rawPostHead("/api/v1/user/login", "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n") + chunkOf5k,
       20000000, 413, true},
      {"an upload over its cap",
       rawPostHead("/api/v1/upload", bearer + "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 90000000\r\n"),
       90000000, 413, true},
      {"an upload before its sign-in",
       rawPostHead("/api/v1/upload", "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 9000\r\n"), 9000, 401,
       true},
      {"a form on a JSON route",
       rawPostHead("/api/v1/user/login", "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: 9000\r\n"), 9000,
       415, true},
      {"a client that asks first",
       rawPostHead("/api/v1/user/login",
                "Content-Type: application/json\r\nContent-Length: 900000\r\nExpect: 100-continue\r\n"),
       0, 413, true},
      // Refused before any handler ran, its body unread: the connection cannot carry another request.
      {"a request line over the length limit",
       rawPostHead("/api/v1/user/" + std::string(9000, 'a'), "Content-Type: application/json\r\nContent-Length: 2\r\n") + "[]",
       0, 414, true},
      {"no length and no chunks: an empty body", rawPostHead("/api/v1/user/login", "Connection: close\r\n"), 0, 422, true},
      {"a bodyless POST of a signed-in action",
       rawPostHead("/api/v1/user/resendCode", "Content-Type: application/json\r\nContent-Length: 0\r\n"), 0, 422, false},
  };
  for (const auto& c : cases) {
    RawAnswer a = talkRaw(srv.port, c.request, c.filler);
    EXPECT_EQ(a.status(), c.status) << c.what << ":\n" << a.head;
    EXPECT_TRUE(rawAnswerJson(a).contains("message")) << c.what << ": " << a.body;
    if (c.closes) {
      EXPECT_TRUE(a.closed) << c.what << " left the connection open";
    }
    EXPECT_LT(a.elapsedMs, 3000) << c.what << " was answered only after " << a.elapsedMs << " ms";
  }
  // Nothing of the refused uploads stayed behind, and the server serves on.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(srv.dir / "uploads")) {
    EXPECT_EQ(entry.path().string().find("incoming-"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(srv.get("/api/v1/user/profile", token).status, 200);
  // A chunked upload within its cap arrives whole, written to its file as it came.
  const std::string part = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"n.txt\"\r\n"
                           "Content-Type: text/plain\r\n\r\n" + std::string(30000, 'n') + "\r\n--b--\r\n";
  char size[16];
  std::snprintf(size, sizeof size, "%zx", part.size());
  const std::string chunkedUpload =
      rawPostHead("/api/v1/upload",
               bearer + "Connection: close\r\nContent-Type: multipart/form-data; boundary=b\r\nTransfer-Encoding: chunked\r\n") +
      size + "\r\n" + part + "\r\n0\r\n\r\n";
  RawAnswer ok = talkRaw(srv.port, chunkedUpload);
  ASSERT_EQ(ok.status(), 200) << ok.head << ok.body;
  const std::string key = rawAnswerJson(ok)["data"]["key"];
  EXPECT_EQ(std::filesystem::file_size(srv.dir / "uploads" / key), 30000u);
}

// Failures of callers without a sign-in are counted on one row per kind and hour, not stored each; the
// logs keep their age and row bounds.
TEST(Abuse, AnonymousFloodsAreBoundedInCount) {
  TestServer srv([](Settings& s) {
    s.logs.anonymousKindsPerHour = 3;
    s.logs.errorRows = 40;
  });
  const int64_t before = errorRows(srv);
  auto anonymousCount = [&] {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT COALESCE(SUM(repeats + 1), 0) FROM error_log WHERE user_id = ''");
    return s.step() ? s.i64(0) : -1;
  };
  const int64_t anonymousBefore = anonymousCount();
  struct Flood {
    std::string method, path, body;
  };
  const Flood kinds[] = {{"GET", "/api/v1/no/such/thing", ""},
                         {"POST", "/api/v1/user/login", "{}"},
                         {"GET", "/api/v1/admin/products", ""},
                         {"GET", "/api/v1/admin/customers", ""},
                         {"GET", "/api/v1/admin/orders", ""}};
  int sent = 0;
  for (int round = 0; round < 60; ++round) {
    for (const auto& k : kinds) {
      srv.send(k.method, k.path + (k.method == "GET" ? "?n=" + std::to_string(round) : ""), k.body);
      ++sent;
    }
  }
  // Three kinds stored whole, the rest of the hour's kinds on one row; every failure counted.
  EXPECT_EQ(errorRows(srv), before + 4);
  EXPECT_EQ(anonymousCount(), anonymousBefore + sent);
  // A signed-in caller's failures are each stored, within the row bound once the logs are pruned.
  const std::string token = srv.login(kOwner);
  const int64_t stored = errorRows(srv);
  for (int i = 0; i < 60; ++i) srv.get("/api/v1/admin/customers/missing-" + std::to_string(i), token);
  EXPECT_EQ(errorRows(srv), stored + 60);
  srv.clock.advance(60 * kMinuteOfClock);
  srv.get("/api/v1/admin/customers/missing-last", token);
  EXPECT_LE(errorRows(srv), 41);
  // And rows past their age go.
  srv.clock.advance(31 * 24 * 60 * kMinuteOfClock);
  srv.get("/api/v1/admin/customers/missing-later", token);
  EXPECT_EQ(errorRows(srv), 1);
}

// Tokens reach the error log masked wherever they travel: path segments of token routes (matched or
// not), query values and body members under credential-like keys, and paths repeated in messages.
TEST(Abuse, NoLiveSecretIsReadBackFromTheLogs) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  const std::string signing = std::string(43, 'T') + "9";
  struct Case {
    std::string method, path, body, bearer;
    std::vector<std::string> secrets;
  };
  const std::vector<Case> cases = {
      {"GET", "/api/v1/public/lease-signature/" + signing, "", "", {signing}},
      {"POST", "/api/v1/public/lease-signature/" + signing + "/sign", R"({"signatureImageDataUrl":"x"})", "", {signing}},
      {"GET", "/api/v1/public/lease-signature/" + signing + "/no-such", "", "", {signing}},
      {"PUT", "/api/v1/public/lease-signature/" + signing, "{}", "", {signing}},
      {"GET", "/api/v1/uploads/0123456789abcdef0123456789abcdef.pdf?exp=9&sig=SIGSECRETVALUE", "", "",
       {"0123456789abcdef0123456789abcdef", "SIGSECRETVALUE"}},
      {"GET", "/api/v1/whatsapp/webhook?hub.verify_token=VERIFYSECRET&hub.challenge=1", "", "", {"VERIFYSECRET"}},
      {"GET", "/api/v1/google-sheets/consent?state=STATESECRET", "", "", {"STATESECRET"}},
      {"POST", "/api/v1/user/reset-password", R"({"email":"a@b.cd","otp":"RESETOTP1","newPassword":"NEWPASSWORD1"})", "",
       {"RESETOTP1", "NEWPASSWORD1"}},
      {"POST", "/api/v1/admin/customers",
       R"({"pin":"PIN4321","apiKey":"APIKEYSECRET","cardNumber":"4111111111111111","cvv":"CVV987",)"
       R"("client_secret":"CLIENTSECRET","nested":[{"accessToken":"ACCESSSECRET"}],"name":7})",
       token, {"PIN4321", "APIKEYSECRET", "4111111111111111", "CVV987", "CLIENTSECRET", "ACCESSSECRET"}},
  };
  for (const auto& c : cases) {
    Resp r = srv.send(c.method, c.path, c.body, c.bearer);
    EXPECT_GE(r.status, 400) << c.path;
  }
  const std::string stored = errorLogText(srv);
  EXPECT_NE(stored.find("/api/v1/public/lease-signature/\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2/sign"),
            std::string::npos)
      << stored;
  for (const auto& c : cases) {
    for (const auto& secret : c.secrets) EXPECT_EQ(stored.find(secret), std::string::npos) << secret << " in\n" << stored;
  }
  // What is not a credential stays readable.
  EXPECT_NE(stored.find("/api/v1/admin/customers"), std::string::npos);
  EXPECT_NE(stored.find("hub.challenge"), std::string::npos);
}

// A password reset ends every session of the account, as a change does for every other session; the
// length rule counts characters on every road to a new password.
TEST(Abuse, AResetEndsTheSessionsAndEveryRoadCountsCharacters) {
  TestServer srv;
  const std::string first = srv.login(kOwner), second = srv.login(kOwner);
  ASSERT_EQ(srv.post("/api/v1/user/forgot-password", {{"email", kOwner}}).status, 200);
  const std::string code = srv.lastCode(kOwner);
  const std::string seven = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";  // "ééééééé": 7 characters, 14 bytes
  const std::string eight = seven + "\xC3\xA9";
  Resp shortReset = srv.post("/api/v1/user/reset-password", {{"email", kOwner}, {"otp", code}, {"newPassword", seven}});
  EXPECT_EQ(shortReset.status, 422) << shortReset.raw;
  Resp reset = srv.post("/api/v1/user/reset-password", {{"email", kOwner}, {"otp", code}, {"newPassword", eight}});
  ASSERT_EQ(reset.status, 200) << reset.raw;
  for (const auto& t : {first, second}) EXPECT_EQ(srv.get("/api/v1/user/profile", t).status, 401);
  const std::string fresh = srv.login(kOwner, eight);
  ASSERT_FALSE(fresh.empty());

  struct Road {
    const char* what;
    std::function<Resp(const std::string&)> set;
    int accepted;
  };
  int n = 0;
  const Road roads[] = {
      {"sign-up",
       [&](const std::string& pw) {
         return srv.post("/api/v1/user/register", {{"businessName", "Chars"},
                                                   {"ownerName", "Chars Owner"},
                                                   {"email", "chars" + std::to_string(++n) + "@example.com"},
                                                   {"phone", "+12025550199"},
                                                   {"password", pw},
                                                   {"businessType", "Retail Store"},
                                                   {"country", "Pakistan"}});
       },
       201},
      {"the profile's change",
       [&](const std::string& pw) {
         return srv.patch("/api/v1/user/change-password", {{"currentPassword", eight}, {"newPassword", pw}}, fresh);
       },
       200},
  };
  for (const auto& road : roads) {
    EXPECT_EQ(road.set(seven).status, 422) << road.what;
    EXPECT_EQ(road.set(eight).status, road.accepted) << road.what;
  }
}

// The stored and served type comes from the file's bytes, whatever the client called it; nothing is
// ever served as a page.
TEST(Abuse, UploadsAreTypedByTheirContent) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  struct Case {
    const char* what;
    std::string name, bytes, claimed, type;
  };
  const Case cases[] = {
      {"a picture called a page", "a.html", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "text/html", "image/png"},
      {"a page called a picture", "a.png", "<html><script>alert(1)</script></html>", "image/png", "text/plain; charset=utf-8"},
      {"a PDF called a JPEG", "a.jpg", "%PDF-1.7\n...", "image/jpeg", "application/pdf"},
      {"binary called a picture", "a.png", std::string("\x01\x02\x03\x00\xff", 5), "image/png", "application/octet-stream"},
      {"a spreadsheet", "rows.xlsx", std::string("PK\x03\x04\x14\0", 6), "application/octet-stream",
       "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"a drawing", "logo.svg", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>", "text/html",
       "image/svg+xml"},
      {"a table of text", "rows.csv", "name,phone\nAnn,+1202\n", "application/x-msdownload", "text/csv; charset=utf-8"},
  };
  for (const auto& c : cases) {
    json up = srv.upload(token, c.name, c.bytes, c.claimed);
    ASSERT_TRUE(up.is_object()) << c.what;
    const std::string key = up["key"];
    EXPECT_EQ(storedUploadType(srv, key), c.type) << c.what;
    Resp served = srv.get("/api/v1/uploads/" + key);
    EXPECT_EQ(served.header("Content-Type"), c.type) << c.what;
    EXPECT_EQ(served.header("X-Content-Type-Options"), "nosniff") << c.what;
    EXPECT_NE(served.header("Content-Security-Policy").find("sandbox"), std::string::npos) << c.what;
  }
}

// A patient's file is private: the plain link opens for a signed-in user of the clinic only, answers
// carry a signed link that opens it for an hour or two, and a forged or stale one does not.
TEST(Abuse, PrivateFilesOpenOnlyForTheRightSignIn) {
  TestServer srv;
  const std::string clinic = srv.login(kClinicOwner), stranger = srv.login(kOwner);
  const std::string key = srv.upload(clinic, "scan.pdf", "%PDF-1.4 scan", "application/pdf").value("key", "");
  const std::string logo = srv.upload(clinic, "logo.png", "\x89PNG logo", "image/png").value("key", "");
  const std::string plain = "/api/v1/uploads/" + key;
  EXPECT_EQ(srv.get(plain).status, 200);  // not yet any record's: the unguessable link alone

  Resp made = srv.post("/api/v1/admin/medical/patients",
                       {{"name", "Private Person"}, {"phone", "+12025550100"}, {"documentUrls", {key}}}, clinic);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string signedUrl = made.body["data"]["documents"][0]["url"];
  const std::string base = "http://127.0.0.1:" + std::to_string(srv.port);
  ASSERT_EQ(signedUrl.rfind(base + plain + "?exp=", 0), 0u) << signedUrl;
  const std::string signedPath = signedUrl.substr(base.size());

  struct Reader {
    const char* who;
    std::string path, token;
    int status;
  };
  const Reader readers[] = {
      {"nobody", plain, "", 403},
      {"another business", plain, stranger, 403},
      {"the clinic", plain, clinic, 200},
      {"the signed link", signedPath, "", 200},
      {"a forged signature", signedPath.substr(0, signedPath.size() - 2) + "xx", "", 403},
      {"a later expiry", plain + "?exp=99999999999&sig=" + signedPath.substr(signedPath.find("sig=") + 4), "", 403},
      {"a public picture", "/api/v1/uploads/" + logo, "", 200},
  };
  for (const auto& r : readers) {
    Resp got = srv.get(r.path, r.token);
    EXPECT_EQ(got.status, r.status) << r.who << ": " << got.raw.substr(0, 200);
    if (r.status == 200 && r.path.find(key) != std::string::npos) {
      EXPECT_EQ(got.raw, "%PDF-1.4 scan") << r.who;
    }
  }
  // The edit form sends the signed links back: they still name the same file.
  const std::string id = made.body["data"]["id"];
  Resp same = srv.patch("/api/v1/admin/medical/patients/" + id, {{"documentUrls", {signedUrl}}}, clinic);
  EXPECT_EQ(same.status, 200) << same.raw;
  srv.clock.advance(3 * 60 * kMinuteOfClock);
  EXPECT_EQ(srv.get(signedPath).status, 403);
}

// A fingerprint device's admin password is stored sealed, like the other connected secrets.
TEST(Abuse, DevicePasswordsAreSealedAtRest) {
  TestServer srv;
  const std::string token = srv.login(kOwner);
  Resp made = srv.post("/api/v1/admin/fingerprint-devices", {{"ip", "10.0.0.9"}, {"adminPassword", "Sealed-4321"}}, token);
  ASSERT_EQ(made.status, 201) << made.raw;
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT admin_password FROM fingerprint_devices WHERE id = ?", made.body["data"]["id"].get<std::string>());
  ASSERT_TRUE(s.step());
  const std::string stored = s.text(0);
  EXPECT_EQ(stored.find("Sealed-4321"), std::string::npos);
  EXPECT_EQ(srv.app->services().secrets.open(stored).value_or(""), "Sealed-4321");
}

}  // namespace tolvaro::test
