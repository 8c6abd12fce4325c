// Envelopes, bad requests, CORS, the rate stand-in and the web folder.
#include "test_server.hpp"

namespace tolvaro::test {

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
    EXPECT_NE(pre.header("Access-Control-Allow-Headers").find("X-Branch-Id"), std::string::npos);
    EXPECT_EQ(pre.header("Access-Control-Allow-Credentials"), "");
  }
  Resp err = srv.get("/api/v1/user/profile");
  EXPECT_EQ(err.status, 401);
  EXPECT_EQ(err.header("Access-Control-Allow-Origin"), "*");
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
