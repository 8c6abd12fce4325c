// Uploads: round trip, size limit, names that try to leave the folder.
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Posts one multipart part and copies the answer into a Resp. An empty token leaves the
// Authorization header out, and field renames the form part, so the refusal cases use this helper
// too. If no HTTP answer arrives, the Resp comes back untouched.
Resp upload(TestServer& srv, const std::string& token, const std::string& filename, const std::string& content,
            const std::string& type = "image/png", const std::string& field = "file") {
  httplib::Client c("127.0.0.1", srv.port);
  httplib::MultipartFormDataItems items = {{field, content, filename, type}};
  httplib::Headers h;
  if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
  auto r = c.Post("/api/v1/upload", h, items);
  Resp out;
  if (!r) return out;
  out.status = r->status;
  out.raw = r->body;
  // Exceptions are turned off here, so a body that is not JSON becomes a discarded value and
  // out.raw still holds the text for the failure message.
  out.body = json::parse(r->body, nullptr, false);
  return out;
}

// Subfolders are walked as well. The directory must already exist, because the iterator throws on
// a missing one.
std::vector<std::string> filesUnder(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
  }
  return out;
}

}  // namespace

TEST(Uploads, RoundTripServesTheSameBytesWithTheirType) {
  TestServer srv;
  std::string token = srv.login("owner@demo.tolvaro.test");
  // The length is explicit because the ninth byte is a NUL; without it the string would end after
  // 8 of its 11 bytes.
  std::string bytes("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
  Resp r = upload(srv, token, "logo.PNG", bytes);
  ASSERT_EQ(r.status, 200) << r.raw;
  std::string key = r.body["data"]["key"];
  std::string url = r.body["data"]["url"];
  // The name was sent with an upper-case extension, so the key must carry it in lower case.
  EXPECT_NE(key.find(".png"), std::string::npos);
  EXPECT_EQ(url, "http://127.0.0.1:" + std::to_string(srv.port) + "/api/v1/uploads/" + key);

  Resp back = srv.get("/api/v1/uploads/" + key);
  EXPECT_EQ(back.status, 200);
  EXPECT_EQ(back.raw, bytes);
  EXPECT_EQ(back.header("Content-Type"), "image/png");
  EXPECT_EQ(back.header("X-Content-Type-Options"), "nosniff");

  EXPECT_EQ(upload(srv, "", "a.png", bytes).status, 401);
  EXPECT_EQ(upload(srv, token, "a.png", bytes, "image/png", "other").status, 400);
  // This name has the shape of a real key, so the 404 stands for a file that was not stored.
  EXPECT_EQ(srv.get("/api/v1/uploads/0123456789abcdef0123456789abcdef.png").status, 404);
}

TEST(Uploads, SizeLimitIsEnforced) {
  // The lowered limit is inclusive: 1000 bytes pass and 1001 are refused.
  TestServer srv([](Settings& s) { s.maxUploadBytes = 1000; });
  std::string token = srv.login("owner@demo.tolvaro.test");
  const size_t before = filesUnder(srv.dir / "uploads").size();  // seeds may store files too
  EXPECT_EQ(upload(srv, token, "ok.txt", std::string(1000, 'a'), "text/plain").status, 200);
  Resp big = upload(srv, token, "big.txt", std::string(1001, 'a'), "text/plain");
  EXPECT_EQ(big.status, 413);
  EXPECT_TRUE(big.body.contains("message"));
  // One more file, not two: the refused upload leaves nothing behind on disk.
  EXPECT_EQ(filesUnder(srv.dir / "uploads").size(), before + 1);
}

TEST(Uploads, ClientNamesNeverLeaveTheFolder) {
  TestServer srv;
  std::string token = srv.login("owner@demo.tolvaro.test");
  // None of these names is refused. Each upload must succeed under a key without a slash or a
  // double dot.
  const std::vector<std::string> names = {"../x", "../../escape.txt", "/tmp/absolute.txt", "..\\win.txt",
                                          "a/../../b.sh", "", "x.php%00.png"};
  const size_t before = filesUnder(srv.dir / "uploads").size();
  for (const auto& name : names) {
    Resp r = upload(srv, token, name, "data", "text/plain");
    ASSERT_EQ(r.status, 200) << name << " " << r.raw;
    std::string key = r.body["data"]["key"];
    EXPECT_EQ(key.find('/'), std::string::npos) << name;
    EXPECT_EQ(key.find(".."), std::string::npos) << name;
  }
  // One new file per name also shows that no upload overwrote another.
  EXPECT_EQ(filesUnder(srv.dir / "uploads").size(), before + names.size());
  EXPECT_FALSE(std::filesystem::exists(srv.dir / "x"));
  EXPECT_FALSE(std::filesystem::exists(srv.dir / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.txt"));
  // The paths aim at the database beside the uploads folder and at a system file, with the slashes
  // both plain and encoded. An SQLite file begins with the word searched for below, so a leaked
  // database would show in the body.
  for (const char* path : {"/api/v1/uploads/..%2Ftest.sqlite", "/api/v1/uploads/../test.sqlite",
                           "/api/v1/uploads/%2Fetc%2Fpasswd", "/api/v1/uploads/test.sqlite"}) {
    Resp r = srv.get(path);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.raw.find("SQLite"), std::string::npos) << path;
  }
}

}  // namespace tolvaro::test
