/*
 * Checks the embedded file tables against the folders on disk: how a request path finds its file,
 * what type and bytes are served, and which script hashes are recorded. Tests of the small fixture
 * share one read-only EmbeddedAssets, while the last test builds a second one from the web build's
 * table. Expected bytes are read from FIXTURE_DIST and WEB_DIST when the tests run, so those
 * folders must still hold the files the tables were generated from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "assets/embedded_assets.hpp"

namespace tolvaro::testing {
assets::StaticTables fixture_tables();
}

namespace {

namespace fs = std::filesystem;
using tolvaro::assets::EmbeddedAssets;
using tolvaro::assets::FileEntry;

// Binary mode keeps carriage returns, which the byte comparisons depend on. A file that can't be
// opened gives an empty string, not an error, so a wrong path shows up as a content mismatch.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every file under `dir`, keyed as the embedder keys it.
std::set<std::string> keys_under(const fs::path& dir) {
  std::set<std::string> keys;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string key = "/";
    // The relative path in generic form has forward slashes on every platform, so
    // assets/style-d4e5.css under `dir` becomes "/assets/style-d4e5.css".
    key += fs::relative(e.path(), dir).generic_string();
    keys.insert(std::move(key));
  }
  return keys;
}

const EmbeddedAssets& fixture() {
  // Built on the first call and kept until the program ends, so the tests can hold references and
  // entry pointers without rebuilding the tables.
  static const EmbeddedAssets assets(tolvaro::testing::fixture_tables());
  return assets;
}

struct ServeCase {
  const char* request;
  const char* key;  // nullptr: not found
};

// Two kinds of failure are kept apart. A well-formed path that names no file, such as
// "/admin/pos", falls back to "/index.html" so that the page can do its own routing. A path that
// can't be decoded gives nullptr and gets no fallback. Escapes are decoded before the lookup,
// which is why "/%61bout" reaches "/about.html".
TEST(ServingRules, RequestsResolveInOrder) {
  const ServeCase cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/admin/pos", "/index.html"},
      {"/admin/pos/", "/index.html"},
      {"/login", "/index.html"},
      {"/about", "/about.html"},
      {"/about/", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/assets/app-a1b2c3.js", "/assets/app-a1b2c3.js"},
      {"/assets/missing-0000.js", "/index.html"},
      {"/firebase-messaging-sw.js", "/firebase-messaging-sw.js"},
      {"/robots.txt/", "/robots.txt"},
      {"/robots.txt//", "/index.html"},  // only one trailing "/" is stripped
      {"/caf%C3%A9%20menu.txt", "/caf\xc3\xa9 menu.txt"},
      {"/assets%2fapp-a1b2c3.js", "/assets/app-a1b2c3.js"},
      {"/%61bout", "/about.html"},
      {"/../../etc/passwd", "/index.html"},
      {"/bad%zz", nullptr},
      {"/bad%4", nullptr},
      {"/bad%", nullptr},
      {"/nul%00.txt", nullptr},
      {"/%C3%28", nullptr},  // not UTF-8
  };
  for (const auto& c : cases) {
    const FileEntry* hit = fixture().resolve(c.request);
    if (c.key) {
      // A null hit has to end the test here, because the next line dereferences it.
      ASSERT_NE(hit, nullptr) << c.request;
      EXPECT_EQ(hit->key, c.key) << c.request;
    } else {
      EXPECT_EQ(hit, nullptr) << c.request << " answered " << (hit ? hit->key : "");
    }
  }
}

TEST(ServingRules, WithoutIndexPageUnknownPathsAreNotFound) {
  // With no entries the fallback page is absent too, so a path that would otherwise land on
  // "/index.html" has no answer: resolve() and find() return nullptr, and serve() reports an
  // error.
  const EmbeddedAssets empty(tolvaro::assets::StaticTables{});
  EXPECT_EQ(empty.resolve("/"), nullptr);
  EXPECT_EQ(empty.find("/index.html"), nullptr);
  EXPECT_FALSE(empty.serve("/admin/pos").ok());
}

TEST(ServingRules, ServedFilesCarryTheirBytesAndType) {
  struct Case {
    const char* request;
    const char* file;
    const char* type;
  };
  const Case cases[] = {
      {"/", "index.html", "text/html; charset=utf-8"},
      {"/admin/pos", "index.html", "text/html; charset=utf-8"},
      {"/assets/app-a1b2c3.js", "assets/app-a1b2c3.js", "text/javascript; charset=utf-8"},
      {"/firebase-messaging-sw.js", "firebase-messaging-sw.js", "text/javascript; charset=utf-8"},
      {"/assets/style-d4e5.css", "assets/style-d4e5.css", "text/css; charset=utf-8"},
      {"/logo.png", "logo.png", "image/png"},
      {"/robots.txt", "robots.txt", "text/plain; charset=utf-8"},
      {"/sitemap.xml", "sitemap.xml", "application/xml"},
  };
  for (const auto& c : cases) {
    auto served = fixture().serve(c.request);
    // The result must hold a value before the bytes and type are read through it; on failure the
    // error message is printed with the request.
    ASSERT_TRUE(served.ok()) << c.request << ": " << served.error().message;
    EXPECT_EQ(served->bytes, read_file(fs::path(FIXTURE_DIST) / c.file)) << c.request;
    EXPECT_EQ(served->content_type, c.type) << c.request;
  }
  // The worker is served as stored, carriage returns included.
  auto worker = fixture().serve("/firebase-messaging-sw.js");
  ASSERT_TRUE(worker.ok());
  // Proves that the fixture really contains CRLF. If a checkout had turned the line ends into LF,
  // the byte comparison above would still pass without testing that they are preserved.
  EXPECT_NE(worker->bytes.find("\r\n"), std::string::npos);
}

TEST(ContentType, ByExtensionThenContents) {
  struct Case {
    const char* key;
    const char* contents;
    const char* type;
  };
  // The extension decides first and its case is ignored, as "/A.JS" shows. The contents are
  // inspected for "/noext", where a PNG signature or an HTML doctype is recognised and two control
  // bytes end as application/octet-stream.
  const Case cases[] = {
      {"/a.mjs", "", "text/javascript; charset=utf-8"},
      {"/A.JS", "", "text/javascript; charset=utf-8"},
      {"/i.svg", "", "image/svg+xml"},
      {"/m.json", "", "application/json"},
      {"/favicon.ico", "", "image/x-icon"},
      {"/f.woff2", "", "font/woff2"},
      {"/noext", "\x89PNG\r\n\x1a\n....", "image/png"},
      {"/noext", "<!doctype html><p>", "text/html; charset=utf-8"},
      {"/noext", "\x01\x02", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tolvaro::assets::content_type(c.key, c.contents), c.type) << c.key;
  }
}

TEST(PerfectHash, EveryFixtureKeyIsFoundAndOthersMissed) {
  const auto keys = keys_under(FIXTURE_DIST);
  // Equal counts, together with a hit for each distinct file below, mean the table has neither
  // extra nor duplicate entries.
  ASSERT_EQ(fixture().entries().size(), keys.size());
  for (const auto& key : keys) {
    const FileEntry* hit = fixture().find(key);
    ASSERT_NE(hit, nullptr) << key;
    EXPECT_EQ(hit->key, key);
  }
  // A perfect hash keeps only the stored keys apart; another string can still fall on an occupied
  // slot, so find() has to compare the key itself. "/" is a miss here although resolve() answers
  // it, since the index rule belongs to resolve().
  for (const char* missing : {"", "/", "/index.htm", "/index.html/", "index.html", "/nope.js",
                              "/assets/app-a1b2c3.jsx"}) {
    EXPECT_EQ(fixture().find(missing), nullptr) << missing;
  }
}

TEST(Decompression, EveryFixtureFileDecompressesToItsSourceBytes) {
  for (const FileEntry& entry : fixture().entries()) {
    auto bytes = tolvaro::assets::decompress(entry);
    ASSERT_TRUE(bytes.ok()) << entry.key;
    // The key's leading "/" is dropped because joining a folder with an absolute path would
    // discard the folder.
    EXPECT_EQ(*bytes, read_file(fs::path(FIXTURE_DIST) / entry.key.substr(1))) << entry.key;
    EXPECT_EQ(bytes->size(), entry.original_size);
  }
}

TEST(Decompression, DamagedStreamsAreErrors) {
  const FileEntry* index = fixture().find("/index.html");
  ASSERT_NE(index, nullptr);
  // Same data with the last byte cut off. The recorded original size stays right, so the failure
  // has to come from the incomplete stream.
  const FileEntry truncated{index->key, index->data, index->size - 1, index->original_size};
  EXPECT_FALSE(tolvaro::assets::decompress(truncated).ok());

  // The entry below only points into this string, so the string must be complete before data() is
  // taken and must outlive the call.
  std::string padded(index->data, index->size);
  padded += "trailing";
  // The stream at the front is intact and yields the full file, yet the eight bytes left over must
  // still make decompression fail.
  const FileEntry trailing{index->key, padded.data(), padded.size(), index->original_size};
  EXPECT_FALSE(tolvaro::assets::decompress(trailing).ok());

  const std::string garbage = "this is not a brotli stream at all";
  const FileEntry junk{"/junk", garbage.data(), garbage.size(), 0};
  EXPECT_FALSE(tolvaro::assets::decompress(junk).ok());
}

TEST(ScriptHashes, OneRecordPerScriptOverLineFeedText) {
  std::set<std::string> hashes;
  for (const auto& h : fixture().script_hashes()) {
    EXPECT_EQ(h.kind, tolvaro::assets::ScriptHashKind::script);
    // 53 is 8 characters for the opening quote and "sha256-", 44 for the base64 of a 32-byte
    // digest, and 1 for the closing quote. A digest of that length always ends in a single "=",
    // which the next check uses.
    EXPECT_EQ(h.value.size(), 53u) << h.value;
    EXPECT_TRUE(h.value.starts_with("'sha256-") && h.value.ends_with("='")) << h.value;
    // Collecting into a set makes the comparison below independent of the order of the records.
    hashes.insert(std::string(h.value));
  }
  // openssl dgst -sha256 -binary | base64, over each file with LF line ends
  const std::set<std::string> expected = {
      "'sha256-nu6nCANqcMjYg5QyjAB3mDSSIphlstsvEEnbvjBf3UE='",  // /assets/app-a1b2c3.js
      "'sha256-s7r3Zxjls7NbfK5Lwn/An6h/CW2Eh+rTTZwSs0t+8+A='",  // /assets/page-f00d.js
      "'sha256-LCkiodR875UWClMImc1cufjFS3XQQa2QfchJ0+4dj6E='",  // /firebase-messaging-sw.js
  };
  EXPECT_EQ(hashes, expected);
  // the stored CRLF bytes of the worker hash differently and are not recorded
  EXPECT_FALSE(hashes.count("'sha256-Z0SQdGXQBwvGQoa/uzTA7P4RtUUsw8Hf0aYKGzohI8w='"));
  EXPECT_TRUE(fixture().page_hashes().empty());
}

TEST(PercentDecode, Cases) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: undecodable
  };
  // No value comes back for a cut-off or non-hexadecimal escape, a decoded NUL, or bytes that
  // aren't valid UTF-8. "/%2F" gives "//", so an escaped slash becomes an ordinary one.
  const Case cases[] = {
      {"/plain", "/plain"},          {"/a%20b", "/a b"},   {"/%2F", "//"},
      {"/%e2%82%ac", "/\xe2\x82\xac"}, {"%", nullptr},     {"/%G0", nullptr},
      {"/%0", nullptr},              {"/%00", nullptr},    {"/%ff", nullptr},
      {"/%ed%a0%80", nullptr},  // an encoded surrogate
  };
  for (const auto& c : cases) {
    const auto decoded = tolvaro::assets::percent_decode(c.in);
    if (c.out) {
      ASSERT_TRUE(decoded.has_value()) << c.in;
      EXPECT_EQ(*decoded, c.out);
    } else {
      EXPECT_FALSE(decoded.has_value()) << c.in;
    }
  }
}

// The table built from the real web build: same files, same bytes, one hash per script.
TEST(WebBuildTable, MatchesTheDistributionFolder) {
  const EmbeddedAssets web(tolvaro::assets::embedded_tables());
  const auto keys = keys_under(WEB_DIST);
  ASSERT_EQ(web.entries().size(), keys.size());
  size_t scripts = 0;
  for (const auto& key : keys) {
    const FileEntry* hit = web.find(key);
    ASSERT_NE(hit, nullptr) << key;
    auto bytes = tolvaro::assets::decompress(*hit);
    ASSERT_TRUE(bytes.ok()) << key;
    EXPECT_EQ(*bytes, read_file(fs::path(WEB_DIST) / key.substr(1))) << key;
    if (key.ends_with(".js")) ++scripts;
  }
  // Records are counted, not distinct values, so two identical .js files must still give two
  // records.
  EXPECT_EQ(web.script_hashes().size(), scripts);
  ASSERT_NE(web.find("/index.html"), nullptr);
  auto root = web.serve("/");
  ASSERT_TRUE(root.ok());
  EXPECT_EQ(root->key, "/index.html");
}

}  // namespace
