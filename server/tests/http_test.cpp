// Envelopes, bad requests, CORS, the rate stand-in and the web folder.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

#include "http/compress.hpp"
#include "standins/rates.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The header block of the answer to one raw HTTP/1.1 request, as the server wrote it.
std::string rawHeaders(int port, const std::string& request) {
  // The answer is kept as plain text, so a header sent twice stays visible as two lines, which
  // headerCount depends on.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Each recv waits ten seconds at most. A server that goes silent makes recv fail, which ends the
  // loop instead of hanging the test run.
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string answer;
  // If the connection fails or the request is not sent whole, nothing is read and the function
  // returns an empty string. The caller then fails on its status check.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    // The headers may arrive in several pieces, and the blank line may be split between two of
    // them, so the search runs over everything received so far.
    while (answer.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  // The blank line is cut off, along with any part of the body that was read with it. If it never
  // came, find gives npos and substr returns everything received.
  return answer.substr(0, answer.find("\r\n\r\n"));
}

// How many header lines of the block carry the name (in any case).
int headerCount(const std::string& block, const std::string& name) {
  // Header lines are found by the line break before them, so the status line is never counted and
  // the last header needs no break after it. In "HTTP/1.1 200 OK\r\nVary: x" the break is at 15,
  // the name starts at 17, and for "Vary" the colon is expected at 17 + 4 = 21.
  int n = 0;
  size_t at = 0;
  while ((at = block.find("\r\n", at)) != std::string::npos) {
    at += 2;
    // The length test comes first so that the index after it stays inside the block. The colon
    // must follow the name directly, so a longer header that merely begins with the same letters
    // does not match.
    if (block.size() - at <= name.size() || block[at + name.size()] != ':') continue;
    bool same = true;
    // The casts matter because tolower is undefined for negative values, which a plain char can
    // hold.
    for (size_t i = 0; i < name.size() && same; ++i)
      same =
          std::tolower(static_cast<unsigned char>(block[at + i])) == std::tolower(static_cast<unsigned char>(name[i]));
    n += same;
  }
  return n;
}

}  // namespace

TEST(Http, BadRequestsGetJsonErrorsAndTheServerKeepsServing) {
  // The limit of 4096 bytes lies above the ordinary bodies below and under the one with 8000
  // letters, so only that one runs into 413.
  TestServer srv([](Settings& s) { s.maxJsonBytes = 4096; });
  std::string token = srv.login("owner@demo.tolvaro.test");
  struct Case {
    const char* what;
    std::string method, path, body, token;
    int status;
  };
  // A body that cannot be read as an object with the right types gives 400, while a readable one
  // with a missing or blank field gives 422. The last row has a bad page value but no token, and
  // expects 401: signing in is judged before the paging value.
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
    // This has to stop the test, because looking up a key in a JSON array or string throws.
    ASSERT_TRUE(r.body.is_object()) << c.what << ": " << r.raw;
    EXPECT_TRUE(r.body["message"].is_string() && !r.body["message"].get<std::string>().empty()) << c.what;
  }
  // The token from before the bad requests must still be accepted after them.
  EXPECT_EQ(srv.get("/api/v1/user/profile", token).status, 200);
}

TEST(Http, BodyOverTheTransportLimitIsRefusedWithJson) {
  TestServer srv([](Settings& s) {
    s.maxJsonBytes = 1024;
    s.maxUploadBytes = 1024;
  });
  // The body is 307200 bytes against limits of 1024. It is not JSON either, so 413 rather than 400
  // shows that the size is judged before the content.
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
  // The paths cover an admin address, the public login and one outside /api/v1. No token goes
  // along, because browsers send preflights without credentials, so a preflight must not be
  // answered with 401.
  for (const char* path : {"/api/v1/admin/anything/1", "/api/v1/user/login", "/v6/latest/USD"}) {
    Resp pre = srv.send("OPTIONS", path, {}, {}, h);
    EXPECT_EQ(pre.status, 204) << path;
    EXPECT_EQ(pre.header("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(pre.header("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
    // The visitor chat's document requests carry their identity in a header of their own.
    for (const char* header : {"X-Branch-Id", "X-Firebase-Identity"})
      EXPECT_NE(pre.header("Access-Control-Allow-Headers").find(header), std::string::npos) << header;
    // Browsers refuse a wildcard origin for requests with credentials, so the two headers would
    // not work together. Callers identify themselves through request headers instead.
    EXPECT_EQ(pre.header("Access-Control-Allow-Credentials"), "");
  }
  // Without the CORS header on the error itself, a browser would hide the 401 and its message from
  // the page's script.
  Resp err = srv.get("/api/v1/user/profile");
  EXPECT_EQ(err.status, 401);
  EXPECT_EQ(err.header("Access-Control-Allow-Origin"), "*");
}

// Whatever a handler throws, the caller gets a 500 {message} and the server keeps serving.
TEST(Http, AnythingAHandlerThrowsBecomesA500Answer) {
  // The first argument leaves the settings as they are, the second adds routes. They are public so
  // that a request without a token reaches the throw, and they are registered without the /api/v1
  // prefix that the requests below carry.
  TestServer srv({}, [](Registry& reg) {
    const http::Guard open{http::Access::Public, {}};
    reg.route("GET", "/test/throws-runtime-error", open,
              [](http::Ctx&) -> http::Reply { throw std::runtime_error("broken on purpose"); });
    // An int is not a std::exception, so only a catch-all handler can turn it into an answer.
    reg.route("GET", "/test/throws-a-number", open, [](http::Ctx&) -> http::Reply { throw 42; });
    reg.route("GET", "/test/throws-bad-alloc", open, [](http::Ctx&) -> http::Reply { throw std::bad_alloc(); });
  });
  for (const char* path :
       {"/api/v1/test/throws-runtime-error", "/api/v1/test/throws-a-number", "/api/v1/test/throws-bad-alloc"}) {
    Resp r = srv.get(path);
    EXPECT_EQ(r.status, 500) << path << ": " << r.raw;
    // The text is the same for all three, so the wording of the exception, such as "broken on
    // purpose", does not reach the caller.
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
  // Every piece ends with its own line break, so pieces can be joined in any order. The request
  // adds the blank line that closes the headers.
  const std::string host = "Host: 127.0.0.1\r\nOrigin: tolvaro://localhost\r\nConnection: close\r\n";
  // The extra headers must end with a line break, as bearer does, or they would run into
  // Content-Type. Content-Length is taken from the body, so the server knows where the request
  // ends.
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
  // The spaces around each status match it as it stands in the status line, as in "HTTP/1.1 200
  // OK", and not as part of a longer number.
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
    // An empty block from a failed connection also ends here, before the header counts could give
    // a misleading message.
    ASSERT_NE(block.find(c.status), std::string::npos) << c.what << ":\n" << block;
    for (const char* name : {"Access-Control-Allow-Origin", "Access-Control-Allow-Methods",
                             "Access-Control-Allow-Headers", "Access-Control-Max-Age"}) {
      // Zero means the header is missing and two means it was added by two places. Both fail.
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
    // The default of 0.0 makes a missing code fail the comparison instead of throwing.
    EXPECT_GT(r.body["rates"].value(code, 0.0), 0.0) << code;
  }
  EXPECT_GE(r.body["rates"].size(), 30u);
  // The server's own conversions read the same table the route answers.
  for (const char* code : {"EUR", "PKR", "USD"}) {
    // A rate is the number of units for one dollar. With a rate of 280, toUsd(2800) gives 10 and
    // fromUsd(10) gives 2800, which is what the two checks below work out for the real rates.
    double rate = r.body["rates"][code];
    EXPECT_EQ(rates::perUsd(code), rate) << code;
    EXPECT_NEAR(*rates::toUsd(rate * 10, code), 10.0, 1e-9) << code;
    EXPECT_NEAR(*rates::fromUsd(10, code), rate * 10, 1e-9) << code;
  }
  // An unknown or empty code gives no value rather than a zero or a rate of one. Callers must
  // check before they dereference, which the loop above can skip because its codes are known.
  EXPECT_FALSE(rates::perUsd("XYZ"));
  EXPECT_FALSE(rates::toUsd(1, ""));
}

TEST(Http, WebFolderFallsBackLikeTheDesktopHost) {
  // The process id keeps the folders of test runs going on at the same time apart.
  auto web = std::filesystem::temp_directory_path() / ("tolvaro-web-" + std::to_string(::getpid()));
  std::filesystem::create_directories(web / "assets");
  std::filesystem::create_directories(web / "docs");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the server starts.
  std::ofstream(web / "index.html") << "INDEX";
  std::ofstream(web / "about.html") << "ABOUT";
  std::ofstream(web / "docs" / "index.html") << "DOCS";
  std::ofstream(web / "assets" / "app.js") << "JS";
  // This file lies one level above the web folder, just where "/../outside-secret.txt" would lead
  // if the dots were followed.
  std::ofstream(web.parent_path() / "outside-secret.txt") << "SECRET";
  TestServer srv([&](Settings& s) { s.webDir = web.string(); });
  struct Case {
    const char* path;
    const char* body;
    const char* type;
  };
  // A path may name a file, a page without its .html ending (/about) or a folder with an
  // index.html (/docs). Other paths get the start page, so that addresses the web app handles
  // itself can be opened directly. This includes /assets, a folder without an index, and the two
  // paths that try to climb out, whose answer must be INDEX and not SECRET.
  for (const Case& c : std::vector<Case>{{"/", "INDEX", "text/html"},
                                          {"/assets/app.js", "JS", "text/javascript"},
                                          {"/about", "ABOUT", "text/html"},
                                          {"/docs", "DOCS", "text/html"},
                                          {"/admin/products", "INDEX", "text/html"},
                                          {"/assets", "INDEX", "text/html"},
                                          {"/../outside-secret.txt", "INDEX", "text/html"},
                                          {"/%2e%2e/outside-secret.txt", "INDEX", "text/html"}}) {
    Resp r = srv.get(c.path);
    EXPECT_EQ(r.status, 200) << c.path;
    EXPECT_EQ(r.raw, c.body) << c.path;
    // Only the beginning is compared, so a charset after the type is allowed.
    EXPECT_EQ(r.header("Content-Type").rfind(c.type, 0), 0u) << c.path << " " << r.header("Content-Type");
  }
  // The fallback stops at the API: an unknown path there stays an error, not a page with status
  // 200.
  EXPECT_EQ(srv.get("/api/v1/unknown").status, 404);
  // A module that is not there is missing, not the start page: the loader must see it fail.
  for (const char* missing : {"/assets/gone-1a2b3c.js", "/assets/app.js.map", "/assets/sub/app.js"}) {
    EXPECT_EQ(srv.get(missing).status, 404) << missing;
  }
  std::filesystem::remove_all(web);
  // The file lies outside the folder, so remove_all does not reach it.
  std::filesystem::remove(web.parent_path() / "outside-secret.txt");
}

namespace {

// One GET whose answer is read as it was sent, or decoded as a browser would.
httplib::Result fetchWith(int port, const std::string& path, httplib::Headers headers, bool decode) {
  // Each call uses a client of its own. If the request fails, the result is empty, so callers must
  // test it before they dereference it.
  httplib::Client c("127.0.0.1", port);
  c.set_read_timeout(10, 0);
  // With decoding off, the body holds the bytes as sent, so its length can be compared with
  // Content-Length and with the original.
  c.set_decompress(decode);
  return c.Get(path.c_str(), headers);
}

}  // namespace

TEST(Http, WebFilesGoOutCompressedOnceWithTheirCacheRules) {
  namespace fs = std::filesystem;
  auto web = fs::temp_directory_path() / ("tolvaro-webc-" + std::to_string(::getpid()));
  fs::create_directories(web / "assets");
  std::string bigScript;  // past the size that waits for its Brotli form on the worker
  // The loop ends with the first line that takes the script to 204800 bytes or more.
  for (int i = 0; bigScript.size() < 200 * 1024; ++i) {
    bigScript += "export function part" + std::to_string(i) + "(x) { return x * " + std::to_string(i % 97) + "; }\n";
  }
  const std::string index = "<!doctype html><html><head><script type=\"module\" src=\"/assets/app-1a2b.js\"></script>"
                            "</head><body><div id=\"root\"></div></body></html>";
  const std::string worker = "self.addEventListener('push', () => {}); // " + std::string(300, 'w');
  // The length is given because the signature is binary data. The 600 zero bytes would shrink
  // well, so an answer without coding shows that the type decides here, not the possible gain.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(600, '\0');
  std::ofstream(web / "index.html", std::ios::binary) << index;
  std::ofstream(web / "assets" / "app-1a2b.js", std::ios::binary) << bigScript;
  std::ofstream(web / "firebase-messaging-sw.js", std::ios::binary) << worker;
  std::ofstream(web / "newlogo.png", std::ios::binary) << png;
  TestServer srv([&](Settings& s) { s.webDir = web.string(); });

  // The large script's Brotli form is made after its first answer; until then gzip goes out.
  auto first = fetchWith(srv.port, "/assets/app-1a2b.js", {{"Accept-Encoding", "gzip, deflate, br"}}, false);
  ASSERT_TRUE(first);
  EXPECT_NE(first->get_header_value("Content-Encoding"), "");
  // This waits for about a minute at the least before giving up (3000 tries with 20 ms between
  // them). Running out is no failure here; the first row of the table below then reports the
  // missing br.
  for (int i = 0; i < 3000; ++i) {
    auto r = fetchWith(srv.port, "/assets/app-1a2b.js", {{"Accept-Encoding", "br"}}, false);
    if (r && r->get_header_value("Content-Encoding") == "br") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  // The year (365 × 86400 seconds) is for the script under /assets, whose name carries a tag. The
  // other files keep their names when their content changes, so they get no-cache, which lets a
  // browser store them but makes it ask again before each use.
  const char* immutable = "public, max-age=31536000, immutable";
  struct Case {
    const char* path;
    const char* accept;
    const char* coding;  // Content-Encoding sent, "" for none
    const char* cache;
    // A reference avoids copying the large script for each row. It must refer to a string that
    // outlives the table, as the locals above do.
    const std::string& body;
  };
  // Brotli is preferred when both codings are accepted, q=0 rules a coding out, and "*" accepts
  // any. /admin/pos has no file of its own, so it gets the start page together with that page's
  // cache rule.
  for (const Case& c : std::vector<Case>{
           {"/assets/app-1a2b.js", "gzip, deflate, br", "br", immutable, bigScript},
           {"/assets/app-1a2b.js", "gzip, deflate", "gzip", immutable, bigScript},
           {"/assets/app-1a2b.js", "br;q=0, gzip;q=0.5", "gzip", immutable, bigScript},
           {"/assets/app-1a2b.js", "", "", immutable, bigScript},
           {"/assets/app-1a2b.js", "identity", "", immutable, bigScript},
           {"/", "gzip, br", "br", "no-cache", index},
           {"/admin/pos", "gzip", "gzip", "no-cache", index},
           {"/firebase-messaging-sw.js", "*", "br", "no-cache", worker},
           {"/newlogo.png", "gzip, br", "", "no-cache", png},
       }) {
    SCOPED_TRACE(std::string(c.path) + " [" + c.accept + "]");
    httplib::Headers h;
    // An empty accept value means that the header is left out, not that it is sent empty.
    if (*c.accept) h.emplace("Accept-Encoding", c.accept);
    auto raw = fetchWith(srv.port, c.path, h, false);
    // The same request is made twice: the raw answer shows what was sent, and the decoded one
    // proves that it unpacks to the original bytes.
    auto decoded = fetchWith(srv.port, c.path, h, true);
    ASSERT_TRUE(raw && decoded);
    EXPECT_EQ(raw->status, 200);
    EXPECT_EQ(raw->get_header_value("Content-Encoding"), c.coding);
    EXPECT_EQ(raw->get_header_value("Cache-Control"), c.cache);
    EXPECT_EQ(raw->get_header_value("Content-Length"), std::to_string(raw->body.size()));
    EXPECT_EQ(decoded->body, c.body);
    if (*c.coding) {
      EXPECT_LT(raw->body.size(), c.body.size());
    }
    // Vary keeps a shared cache from handing a compressed copy to a client that cannot read it. It
    // is expected even when the script goes out plain, since another client would get other bytes.
    // The image has one form only and needs none.
    EXPECT_EQ(raw->get_header_value("Vary"), std::string(c.path) == "/newlogo.png" ? "" : "Accept-Encoding");
    EXPECT_FALSE(raw->get_header_value("ETag").empty());
  }

  // The validator: 304 with no body for any coding's tag of the same bytes; a changed file gets a new one.
  auto page = fetchWith(srv.port, "/", {{"Accept-Encoding", "gzip"}}, false);
  ASSERT_TRUE(page);
  // The tag comes from the gzip answer for "/", but is sent below for /login with br. Both paths
  // lead to the same start page, so the tag must depend on the content and not on the path or
  // coding.
  const std::string tag = page->get_header_value("ETag");
  // The tag has to match alone, in its weak form and within a list, while "*" matches whatever is
  // there.
  for (const std::string& ask : {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
    auto r = fetchWith(srv.port, "/login", {{"Accept-Encoding", "br"}, {"If-None-Match", ask}}, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 304) << ask;
    EXPECT_EQ(r->body, "") << ask;
    EXPECT_EQ(r->get_header_value("Cache-Control"), "no-cache");
  }
  auto other = fetchWith(srv.port, "/", {{"If-None-Match", "\"other\""}}, false);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 200);
  EXPECT_EQ(other->body, index);

  const std::string rebuilt = index + "<!-- rebuilt -->";
  // The file is replaced while the server runs, so an answer from an outdated copy in memory would
  // fail the checks below.
  std::ofstream(web / "index.html", std::ios::binary | std::ios::trunc) << rebuilt;
  // The old tag goes along, so a server that missed the change would answer 304 here.
  auto fresh = fetchWith(srv.port, "/", {{"Accept-Encoding", "gzip"}, {"If-None-Match", tag}}, true);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->status, 200);
  EXPECT_EQ(fresh->body, rebuilt);
  EXPECT_NE(fresh->get_header_value("ETag"), tag);
  fs::remove_all(web);
}

TEST(Http, JsonAnswersAreCompressedOnlyWhereItPays) {
  // Pure rule: size, content type, peer and what the client accepts.
  struct Case {
    size_t size;
    const char* type;
    const char* peer;
    const char* accept;
    const char* coding;
  };
  // The size limit is inclusive: one byte below kCompressFrom stays plain, exactly kCompressFrom
  // is compressed. Loopback peers get no coding in any of their three spellings, including the
  // IPv4 address mapped into IPv6. PDF and event streams stay plain at any accepted coding, and
  // "br;q=0" alone leaves no coding to choose.
  for (const Case& c : std::vector<Case>{
           {100000, "application/json", "192.168.1.20", "gzip, deflate, br", "br"},
           {100000, "application/json", "192.168.1.20", "gzip, deflate", "gzip"},
           {100000, "application/json", "192.168.1.20", "br;q=0, gzip", "gzip"},
           {100000, "application/json", "192.168.1.20", "br;q=0", ""},
           {100000, "application/json", "192.168.1.20", "", ""},
           {http::kCompressFrom - 1, "application/json", "10.0.0.5", "br", ""},
           {http::kCompressFrom, "application/json", "10.0.0.5", "br", "br"},
           {100000, "application/json", "127.0.0.1", "br", ""},
           {100000, "application/json", "::1", "br", ""},
           {100000, "application/json", "::ffff:127.0.0.1", "gzip", ""},
           {100000, "text/csv", "10.0.0.5", "gzip", "gzip"},
           {100000, "application/pdf", "10.0.0.5", "gzip, br", ""},
           {100000, "text/event-stream", "10.0.0.5", "gzip, br", ""},
       }) {
    // A null pointer stands for no coding. It is turned into "" first, because a std::string must
    // not be built from null.
    const char* got = http::answerCoding(c.size, c.type, c.peer, c.accept);
    EXPECT_EQ(std::string(got ? got : ""), c.coding) << c.size << " " << c.type << " " << c.peer << " [" << c.accept << "]";
  }
  for (const char* coding : {"br", "gzip"}) {
    // The text is 9 + 20000 + 2 = 20011 bytes long, so each coding must get it below 2001.
    const std::string text = R"({"data":[)" + std::string(20000, '7') + "]}";
    EXPECT_LT(http::fastEncode(text, coding).size(), text.size() / 10) << coding;
  }

  // Over loopback a large list goes out as it is, whatever the client accepts.
  TestServer srv;
  const std::string token = srv.login("owner@demo.tolvaro.test");
  auto raw = fetchWith(srv.port, "/api/v1/admin/products?limit=200",
                       {{"Authorization", "Bearer " + token}, {"Accept-Encoding", "gzip, deflate, br"}}, false);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->status, 200);
  // The body is larger than the limit, so the missing coding below comes from the peer and not
  // from the size.
  EXPECT_GT(raw->body.size(), http::kCompressFrom);
  EXPECT_EQ(raw->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(raw->get_header_value("Content-Length"), std::to_string(raw->body.size()));
  // With exceptions turned off, broken JSON gives a discarded value that is not an object, so the
  // next line fails the test instead of an exception.
  json list = json::parse(raw->body, nullptr, false);
  ASSERT_TRUE(list.is_object());
  EXPECT_TRUE(list["data"].is_array());
  EXPECT_TRUE(list["total"].is_number());
  // Errors keep their JSON message, as they are too: those answered by a handler and those of the guard.
  for (const auto& [path, status] : std::vector<std::pair<std::string, int>>{
           {"/api/v1/admin/products/no-such-id", 404}, {"/api/v1/admin/products?page=0", 400}}) {
    // The first path names a product that does not exist; the second is refused because page 0 is
    // not a valid page.
    auto failed = fetchWith(srv.port, path, {{"Authorization", "Bearer " + token}, {"Accept-Encoding", "br"}}, false);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, status) << path;
    EXPECT_EQ(failed->get_header_value("Content-Encoding"), "") << path;
    EXPECT_TRUE(json::parse(failed->body, nullptr, false).contains("message")) << path << " " << failed->body;
  }
  // No Authorization header is sent, so the request is turned away before any list is made. The
  // name ends in an underscore because unsigned is a keyword.
  auto unsigned_ = fetchWith(srv.port, "/api/v1/admin/products", {{"Accept-Encoding", "br"}}, false);
  ASSERT_TRUE(unsigned_);
  EXPECT_EQ(unsigned_->status, 401);
  EXPECT_EQ(unsigned_->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(json::parse(unsigned_->body, nullptr, false).value("message", ""), "Authentication required");
}

}  // namespace tolvaro::test
