// Envelopes, bad requests, CORS, the rate stand-in and the web folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

#include "standins/rates.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The header block of the answer to one raw HTTP/1.1 request, as the server wrote it.
std::string rawHeaders(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    while (answer.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return answer.substr(0, answer.find("\r\n\r\n"));
}

// How many header lines of the block carry the name (in any case).
int headerCount(const std::string& block, const std::string& name) {
  int n = 0;
  size_t at = 0;
  while ((at = block.find("\r\n", at)) != std::string::npos) {
    at += 2;
    if (block.size() - at <= name.size() || block[at + name.size()] != ':') continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same =
          std::tolower(static_cast<unsigned char>(block[at + i])) == std::tolower(static_cast<unsigned char>(name[i]));
    n += same;
  }
  return n;
}

}  // namespace

TEST(Http, BadRequestsGetJsonErrorsAndTheServerKeepsServing) {
  TestServer srv([](Settings& s) { s.maxJsonBytes = 4096; });
  std::string token = srv.login("owner@demo.tolvaro.test");
  struct Case {
    const char* what;
    std::string method, path, body, token;
    int status;
  };
  const std::vector<Case> cases = {
      {"malformed JSON", "POST", "/api/v1/user/login", "{\"email\": ", "", 400},
      {"not an object", "POST", "/api/v1/user/login", "[1,2]", "", 400},
      {"wrong type", "POST", "/api/v1/user/login", R"({"email": 5, "password": "x"})", "", 400},
      {"missing field", "POST", "/api/v1/user/login", R"({"email": "a@b.cd"})", "", 422},
      {"blank field", "POST", "/api/v1/user/login", R"({"email": "  ", "password": "x"})", "", 422},
      {"oversized body", "POST", "/api/v1/user/login",
       "{\"email\":\"" + std::string(8000, 'a') + "\",\"password\":\"x\"}", "", 413},
      {"unknown path", "GET", "/api/v1/no/such/thing", "", token, 404},
      {"unknown path outside the API", "GET", "/nothing-here", "", "", 404},
      {"wrong method", "DELETE", "/api/v1/user/login", "", "", 405},
      {"invalid UTF-8", "POST", "/api/v1/user/login", "{\"email\":\"\xff\xfe\",\"password\":\"x\"}", "", 400},
      {"bad paging value", "GET", "/api/v1/user/profile?page=abc", "", "", 401},
  };
  for (const auto& c : cases) {
    Resp r = srv.send(c.method, c.path, c.body, c.token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw;
    ASSERT_TRUE(r.body.is_object()) << c.what << ": " << r.raw;
    EXPECT_TRUE(r.body["message"].is_string() && !r.body["message"].get<std::string>().empty()) << c.what;
  }
  EXPECT_EQ(srv.get("/api/v1/user/profile", token).status, 200);
}

TEST(Http, BodyOverTheTransportLimitIsRefusedWithJson) {
  TestServer srv([](Settings& s) {
    s.maxJsonBytes = 1024;
    s.maxUploadBytes = 1024;
  });
  Resp r = srv.send("POST", "/api/v1/user/login", std::string(300 * 1024, 'x'));
  EXPECT_EQ(r.status, 413) << r.raw;
  EXPECT_TRUE(r.body.contains("message"));
  EXPECT_EQ(srv.get("/api/v1/user/business-types").status, 200);
}

TEST(Http, CorsOnPreflightAnswersAndErrors) {
  TestServer srv;
  httplib::Headers h = {{"Origin", "tolvaro://localhost"},
                        {"Access-Control-Request-Method", "PATCH"},
                        {"Access-Control-Request-Headers", "authorization, content-type, x-branch-id"}};
  for (const char* path : {"/api/v1/admin/anything/1", "/api/v1/user/login", "/v6/latest/USD"}) {
    Resp pre = srv.send("OPTIONS", path, {}, {}, h);
    EXPECT_EQ(pre.status, 204) << path;
    EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(pre.header("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
    // The visitor chat's document requests carry their identity in a header of their own.
    for (const char* header : {"X-Branch-Id", "X-Firebase-Identity"})
      EXPECT_NE(pre.header("Access-Control-Allow-Headers").find(header), std::string::npos) << header;
    EXPECT_EQ(pre.header("Access-Control-Allow-Credentials"), "");
  }
  Resp err = srv.get("/api/v1/user/profile");
  EXPECT_EQ(err.status, 401);
  EXPECT_EQ(err.header("Access-Control-Allow-Origin"), "*");
}

// Whatever a handler throws, the caller gets a 500 {message} and the server keeps serving.
TEST(Http, AnythingAHandlerThrowsBecomesA500Answer) {
  TestServer srv({}, [](Registry& reg) {
    const http::Guard open{http::Access::Public, {}};
    reg.route("GET", "/test/throws-runtime-error", open,
              [](http::Ctx&) -> http::Reply { throw std::runtime_error("broken on purpose"); });
    reg.route("GET", "/test/throws-a-number", open, [](http::Ctx&) -> http::Reply { throw 42; });
    reg.route("GET", "/test/throws-bad-alloc", open, [](http::Ctx&) -> http::Reply { throw std::bad_alloc(); });
  });
  for (const char* path :
       {"/api/v1/test/throws-runtime-error", "/api/v1/test/throws-a-number", "/api/v1/test/throws-bad-alloc"}) {
    Resp r = srv.get(path);
    EXPECT_EQ(r.status, 500) << path << ": " << r.raw;
    EXPECT_EQ(r.body.value("message", ""), "Internal server error") << path;
    EXPECT_EQ(r.header("Access-Control-Allow-Origin"), "*") << path;
  }
  EXPECT_EQ(srv.get("/api/v1/user/business-types").status, 200);
}

// A header given twice (one from the handler, one from the error handler) makes a browser refuse a
// cross-origin answer, so each must come exactly once.
TEST(Http, EveryAnswerCarriesEachCorsHeaderOnce) {
  TestServer srv;
  std::string token = srv.login("owner@demo.tolvaro.test");
  const std::string host = "Host: 127.0.0.1\r\nOrigin: tolvaro://localhost\r\nConnection: close\r\n";
  auto withBody = [&](const std::string& line, const std::string& body, const std::string& extra = {}) {
    return line + "\r\n" + host + extra +
           "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const std::string bearer = "Authorization: Bearer " + token + "\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* status;
  };
  const Case cases[] = {
      {"a GET", "GET /api/v1/admin/products?limit=1 HTTP/1.1\r\n" + host + bearer + "\r\n", " 200 "},
      {"a POST", withBody("POST /api/v1/admin/customers HTTP/1.1", R"({"name":"Once"})", bearer), " 201 "},
      {"an error of a handler", withBody("POST /api/v1/user/login HTTP/1.1", "{}"), " 422 "},
      {"an error without a route", "GET /api/v1/no/such/thing HTTP/1.1\r\n" + host + "\r\n", " 404 "},
      {"an error httplib answers itself", "GET /" + std::string(20000, 'x') + " HTTP/1.1\r\n" + host + "\r\n", " 414 "},
      {"a preflight",
       "OPTIONS /api/v1/admin/products HTTP/1.1\r\n" + host +
           "Access-Control-Request-Method: PATCH\r\nAccess-Control-Request-Headers: authorization\r\n\r\n",
       " 204 "},
  };
  for (const auto& c : cases) {
    const std::string block = rawHeaders(srv.port, c.request);
    ASSERT_NE(block.find(c.status), std::string::npos) << c.what << ":\n" << block;
    for (const char* name : {"Access-Control-Allow-Origin", "Access-Control-Allow-Methods",
                             "Access-Control-Allow-Headers", "Access-Control-Max-Age"}) {
      EXPECT_EQ(headerCount(block, name), 1) << name << " in " << c.what << ":\n" << block;
    }
  }
}

TEST(Http, RateStandInAnswersUsdRates) {
  TestServer srv;
  Resp r = srv.get("/v6/latest/USD");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["result"], "success");
  EXPECT_EQ(r.body["base_code"], "USD");
  EXPECT_EQ(r.body["rates"]["USD"], 1.0);
  for (const char* code : {"EUR", "GBP", "PKR", "INR", "AED", "SAR"}) {
    EXPECT_GT(r.body["rates"].value(code, 0.0), 0.0) << code;
  }
  EXPECT_GE(r.body["rates"].size(), 30u);
  // The server's own conversions read the same table the route answers.
  for (const char* code : {"EUR", "PKR", "USD"}) {
    double rate = r.body["rates"][code];
    EXPECT_EQ(rates::perUsd(code), rate) << code;
    EXPECT_NEAR(*rates::toUsd(rate * 10, code), 10.0, 1e-9) << code;
    EXPECT_NEAR(*rates::fromUsd(10, code), rate * 10, 1e-9) << code;
  }
  EXPECT_FALSE(rates::perUsd("XYZ"));
  EXPECT_FALSE(rates::toUsd(1, ""));
}

TEST(Http, WebFolderFallsBackLikeTheDesktopHost) {
  auto web = std::filesystem::temp_directory_path() / ("tolvaro-web-" + std::to_string(::getpid()));
  std::filesystem::create_directories(web / "assets");
  std::filesystem::create_directories(web / "docs");
  std::ofstream(web / "index.html") << "INDEX";
  std::ofstream(web / "about.html") << "ABOUT";
  std::ofstream(web / "docs" / "index.html") << "DOCS";
  std::ofstream(web / "assets" / "app.js") << "JS";
  std::ofstream(web.parent_path() / "outside-secret.txt") << "SECRET";
  TestServer srv([&](Settings& s) { s.webDir = web.string(); });
  struct Case {
    const char* path;
    const char* body;
    const char* type;
  };
  for (const Case& c : std::vector<Case>{{"/", "INDEX", "text/html"},
                                          {"/assets/app.js", "JS", "text/javascript"},
                                          {"/about", "ABOUT", "text/html"},
                                          {"/docs", "DOCS", "text/html"},
                                          {"/admin/products", "INDEX", "text/html"},
                                          {"/../outside-secret.txt", "INDEX", "text/html"},
                                          {"/%2e%2e/outside-secret.txt", "INDEX", "text/html"}}) {
    Resp r = srv.get(c.path);
    EXPECT_EQ(r.status, 200) << c.path;
    EXPECT_EQ(r.raw, c.body) << c.path;
    EXPECT_EQ(r.header("Content-Type").rfind(c.type, 0), 0u) << c.path << " " << r.header("Content-Type");
  }
  EXPECT_EQ(srv.get("/api/v1/unknown").status, 404);
  std::filesystem::remove_all(web);
  std::filesystem::remove(web.parent_path() / "outside-secret.txt");
}

}  // namespace tolvaro::test
