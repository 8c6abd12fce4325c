/*
 * Takes uploaded files in, records them in the uploads table and serves them back, asking for a
 * signature or a token when the row is marked private. The POST route works out a media type from
 * the first bytes, moves the received file into the uploads folder under a random key and inserts
 * its row; the GET route reads the row first and the file second. Marking an upload private
 * changes only its row, which both the GET route and the signing of links in JSON answers consult.
 * The key is at once file name, row key and last part of the link, so its form must stay one that
 * isUploadKey accepts.
 */
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <algorithm>
#include <map>
#include <set>

#include "accounts/accounts.hpp"
#include "app/services.hpp"
#include "core/crypto.hpp"
#include "http/uploads.hpp"
#include "http/validate.hpp"
#include "http/web_routes.hpp"

namespace tolvaro::http {

namespace {

// Lower-case letters and digits of the name's last extension, at most 8; "" when none.
std::string safeExtension(const std::string& clientName) {
  std::string base = clientName;
  // Both separators count, since a client may send a whole path: "C:\docs\Scan.PDF" becomes
  // "Scan.PDF" and gives "pdf".
  size_t slash = base.find_last_of("/\\");
  if (slash != std::string::npos) base = base.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  // A leading dot starts a hidden file's name, not an extension, so ".profile" gives "".
  if (dot == std::string::npos || dot == 0) return {};
  std::string ext;
  for (char ch : base.substr(dot + 1)) {
    // One other character drops the whole extension rather than just itself. The cast is needed
    // because isalnum and tolower are undefined for negative char values.
    if (!std::isalnum(static_cast<unsigned char>(ch))) return {};
    ext += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  // A longer extension is dropped, not cut. The limit of 8 must match isUploadKey, or the GET
  // route would answer 404 for a key made here.
  if (ext.empty() || ext.size() > 8) return {};
  return ext;
}

}  // namespace

// Reduces a bare key, a path or a full link to its key, then returns it only if the uploads table
// holds it for this business. Text of another form is turned away before the query.
std::optional<std::string> businessUploadKey(store::Connection& db, const std::string& businessId,
                                             const std::string& text) {
  // A signed link's query (and any fragment) is no part of the key.
  std::string_view path = std::string_view(text).substr(0, text.find_first_of("?#"));
  if (isWebLink(text)) {
    const size_t host = text.find("://") + 3;
    const size_t slash = text.find('/', host);
    path = slash == std::string::npos || slash >= path.size() ? std::string_view() : path.substr(slash);
  }
  constexpr std::string_view prefix = "/api/v1/uploads/";
  std::string key(path);
  if (path.substr(0, prefix.size()) == prefix) key = std::string(path.substr(prefix.size()));
  if (!isUploadKey(key)) return std::nullopt;
  auto s = db.query("SELECT 1 FROM uploads WHERE key = ? AND business_id = ?", key, businessId);
  if (!s.step()) return std::nullopt;
  return key;
}

// A subfolder of the uploads folder, so that moveTo normally stays on one file system. Its name
// starts with a dot and so cannot pass isUploadKey, which keeps the GET route out of it.
std::filesystem::path incomingUploadsDir(const std::string& uploadsDir) {
  return std::filesystem::path(uploadsDir) / ".incoming";
}

std::string fileHead(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // Cuts the buffer to what was really read: a 100-byte file gives 100 bytes, a file that cannot
  // be opened gives "".
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

std::string detectedUploadType(const std::string& head, const std::string& clientName) {
  // The length is tested first because substr throws when `at` lies past the end of a short head.
  auto starts = [&](std::string_view magic, size_t at = 0) {
    return head.size() >= at + magic.size() && std::string_view(head).substr(at, magic.size()) == magic;
  };
  const std::string ext = safeExtension(clientName);
  if (starts("\x89PNG")) return "image/png";
  if (starts("\xFF\xD8\xFF")) return "image/jpeg";
  if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
  // RIFF is a container for other formats too; the one it holds is named at byte 8, after the four
  // size bytes.
  if (starts("RIFF") && starts("WEBP", 8)) return "image/webp";
  if (starts("BM") && head.size() >= 14) return "image/bmp";
  // The length 4 is spelled out because the signature starts with a NUL: without it the view would
  // be empty and match every file.
  if (starts(std::string_view("\0\0\1\0", 4))) return "image/x-icon";
  if (starts("ftyp", 4) && (starts("heic", 8) || starts("heix", 8) || starts("mif1", 8))) return "image/heic";
  if (starts("%PDF-")) return "application/pdf";
  // Office documents and Android packages are zip files with the same first bytes, so here the
  // name's extension chooses; an unknown one leaves plain zip.
  if (starts("PK\x03\x04")) {
    if (ext == "xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    if (ext == "docx") return "application/vnd.openxmlformats-officedocument.wordprocessingml.document";
    if (ext == "pptx") return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
    if (ext == "apk") return "application/vnd.android.package-archive";
    return "application/zip";
  }
  if (starts("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) {
    if (ext == "xls") return "application/vnd.ms-excel";
    if (ext == "doc") return "application/msword";
    return "application/octet-stream";
  }
  // Text: UTF-8 (a sequence cut at the end of the head allowed) without control characters but tabs,
  // line breaks and form feeds.
  size_t i = head.size() >= 3 && starts("\xEF\xBB\xBF") ? 3 : 0;
  while (i < head.size()) {
    const unsigned char ch = static_cast<unsigned char>(head[i]);
    if (ch < 0x80) {
      if (ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r' && ch != '\f') return "application/octet-stream";
      if (ch == 0x7F) return "application/octet-stream";
      ++i;
      continue;
    }
    const size_t len = ch >= 0xF0 && ch <= 0xF4 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC2 && ch <= 0xDF ? 2 : 0;
    if (len == 0 || (ch >= 0xE0 && len == 2)) return "application/octet-stream";
    for (size_t k = 1; k < len; ++k) {
      // With a three-byte sequence starting at byte 4095 of a 4096-byte head, k = 1 already
      // reaches the end; i then becomes 4098 and the loop finishes without refusing the text.
      if (i + k >= head.size()) break;
      if ((static_cast<unsigned char>(head[i + k]) & 0xC0) != 0x80) return "application/octet-stream";
    }
    i += len;
  }
  // SVG is looked for in the first 512 bytes only, lower-cased so that "<SVG" counts too. An XML
  // prolog is not enough by itself: "<svg" must also occur in that stretch. HTML has no case of
  // its own and ends as plain text.
  std::string lower;
  for (size_t k = 0; k < head.size() && k < 512; ++k)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(head[k])));
  const size_t lead = lower.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  if (lead != std::string::npos && (lower.compare(lead, 4, "<svg") == 0 || (lower.compare(lead, 5, "<?xml") == 0 &&
                                                                            lower.find("<svg") != std::string::npos))) {
    return "image/svg+xml";
  }
  if (ext == "csv") return "text/csv; charset=utf-8";
  return "text/plain; charset=utf-8";
}

// The update touches one row at most and can be repeated without further effect.
void makeUploadPrivate(store::Connection& db, const std::string& businessId, const std::string& keyOrLink) {
  if (auto key = businessUploadKey(db, businessId, keyOrLink)) {
    db.query("UPDATE uploads SET private = 1 WHERE key = ? AND business_id = ?", *key, businessId).run();
  }
}

namespace {

constexpr std::string_view kUploadsRoute = "/api/v1/uploads/";
constexpr int64_t kLinkHourSeconds = 3600;

// The signed text is key and expiry on lines of their own. mayReadPrivateUpload builds the same
// text to check a link, so the two must change together or links stop working.
std::string linkSignature(Services& svc, const std::string& key, int64_t expires) {
  return svc.secrets.sign("upload\n" + key + "\n" + std::to_string(expires));
}

// Whether this request may read the private upload: a signed link still valid, or the token of a user
// of its business (or of its uploader).
bool mayReadPrivateUpload(Ctx& ctx, const std::string& key, const std::string& businessId, const std::string& userId) {
  const std::string exp = ctx.query("exp"), sig = ctx.query("sig");
  // Digits alone and at most 12 of them: stoll cannot throw, and the product with 1000 below stays
  // under 10^15, well inside int64_t.
  if (!exp.empty() && exp.size() <= 12 && exp.find_first_not_of("0123456789") == std::string::npos && !sig.empty()) {
    const int64_t expires = std::stoll(exp);
    // The expiry is in seconds and ctx.now() in milliseconds. The signature is checked over exp as
    // it was sent, not over the parsed number. A link that fails here can still be made good by a
    // token below.
    if (expires * 1000 > ctx.now() && ctx.svc.secrets.signatureMatches("upload\n" + key + "\n" + exp, sig)) return true;
  }
  const std::string auth = ctx.req.get_header_value("Authorization");
  // "Bearer " is 7 characters, so a header of that length carries no token.
  if (auth.rfind("Bearer ", 0) != 0 || auth.size() <= 7) return false;
  auto resolved = accounts::resolveToken(ctx.db, ctx.now(), auth.substr(7));
  if (resolved.state != accounts::TokenState::Valid) return false;
  // The GET route turns a missing business or user into "". Without the empty tests, such an
  // upload would open to a caller whose own field is empty.
  return (!businessId.empty() && resolved.caller.businessId == businessId) ||
         (!userId.empty() && resolved.caller.userId == userId);
}

}  // namespace

// Works on the finished JSON text in three steps: collect the links, ask the database which of
// their keys are private, then rebuild the body with a query after each of those. An answer
// without private links is left untouched.
void signPrivateLinks(Ctx& ctx, Reply& reply) {
  if (reply.contentType != "application/json") return;
  const std::string& body = reply.body;
  struct Found {
    size_t end;  // just past the key
    std::string key;
  };
  std::vector<Found> found;
  for (size_t at = body.find(kUploadsRoute); at != std::string::npos; at = body.find(kUploadsRoute, at + 1)) {
    const size_t from = at + kUploadsRoute.size();
    size_t end = from;
    while (end < body.size() && (std::isalnum(static_cast<unsigned char>(body[end])) || body[end] == '.')) ++end;
    std::string key = body.substr(from, end - from);
    // A link already followed by "?" has a query of its own and must not get a second one.
    if (!isUploadKey(key) || (end < body.size() && body[end] == '?')) continue;
    // Entries are in ascending order of `end`; the rebuilding below relies on that.
    found.push_back({end, std::move(key)});
  }
  if (found.empty()) return;
  std::vector<std::string> keys;
  for (const auto& f : found) keys.push_back(f.key);
  // A key named many times in the answer is asked for once; `found` still keeps every place.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::set<std::string> privateKeys;
  // Asking in groups of 200 bounds the placeholders in one statement: 450 keys take three queries,
  // of 200, 200 and 50.
  for (size_t i = 0; i < keys.size(); i += 200) {
    const size_t n = std::min<size_t>(200, keys.size() - i);
    std::string marks;
    for (size_t k = 0; k < n; ++k) marks += k ? ",?" : "?";
    auto s = ctx.db.prepare("SELECT key FROM uploads WHERE private = 1 AND key IN (" + marks + ")");
    for (size_t k = 0; k < n; ++k) s.bind(static_cast<int>(k + 1), keys[i + k]);
    while (s.step()) privateKeys.insert(s.text(0));
  }
  if (privateKeys.empty()) return;
  // Rounds down to the hour and adds two hours, so a link lasts more than one hour and at most
  // two. At 1,000,000 s: 277 + 2 = 279, times 3600 = 1,004,400, which is 4,400 s ahead. Answers
  // within the same hour share an expiry.
  const int64_t expires = (ctx.now() / 1000 / kLinkHourSeconds + 2) * kLinkHourSeconds;
  std::map<std::string, std::string> queries;
  for (const auto& key : privateKeys) {
    queries[key] = "?exp=" + std::to_string(expires) + "&sig=" + linkSignature(ctx.svc, key, expires);
  }
  std::string out;
  out.reserve(body.size() + found.size() * 64);
  size_t copied = 0;
  for (const auto& f : found) {
    auto q = queries.find(f.key);
    // A public link is skipped without moving `copied`, so its text goes out with the next
    // stretch.
    if (q == queries.end()) continue;
    out.append(body, copied, f.end - copied);
    out += q->second;
    copied = f.end;
  }
  // The rest after the last signed link; without it the JSON would end there.
  out.append(body, copied, std::string::npos);
  reply.body = std::move(out);
}

void addUploadRoutes(Router& router) {
  Guard upload{Access::Signed, {}};
  upload.changesRecords = false;
  upload.file = Guard::File::Upload;
  router.add("POST", "/api/v1/upload", upload, [](Ctx& ctx) {
    // The handler dereferences ctx.file below, so a request without one must end here.
    if (!ctx.file) fail(400, "Send the file as multipart form data in the field \"file\"");
    ReceivedFile& file = *ctx.file;
    if (file.size == 0) fail(422, "The file is empty");
    checkLength("filename", file.filename);

    std::string ext = safeExtension(file.filename);
    // The random part must come out as 32 lower-case hexadecimal digits, the form isUploadKey
    // demands. The client's name adds nothing but the extension.
    std::string key = crypto::randomHex(16) + (ext.empty() ? "" : "." + ext);
    // Read before the move, while the file is still at file.path.
    const std::string type = detectedUploadType(fileHead(file.path), file.filename);
    const std::filesystem::path target = std::filesystem::path(ctx.svc.settings.uploadsDir) / key;
    if (!file.moveTo(target)) fail(500, "Could not store the file");
    const Caller& u = ctx.user();
    // After the move the file is no longer removed on its own, so a failed insert has to delete it
    // or it would stay without a row. The error_code form of remove does not throw over a failed
    // deletion, and the insert's own error is passed on.
    try {
      ctx.db
          .query("INSERT INTO uploads(key, business_id, user_id, original_name, content_type, size, created_at) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 key, u.businessId, u.userId, file.filename, type, static_cast<int64_t>(file.size), isoTime(ctx.now()))
          .run();
    } catch (...) {
      std::error_code ec;
      std::filesystem::remove(target, ec);
      throw;
    }
    return ok(json{{"key", key}, {"url", ctx.svc.publicUrl + "/api/v1/uploads/" + key}}, "File uploaded");
  });

  // Public uploads: the unguessable key is the permission (images are shown with plain <img> tags).
  // Private ones: a signed link or a sign-in of their business (see uploads.hpp).
  router.add("GET", "/api/v1/uploads/{key}", {Access::Public, {}}, [](Ctx& ctx) {
    const std::string& key = ctx.param("key");
    // Checked before the key becomes part of a file path: the accepted form has no slash and at
    // most one dot, between digits and extension, so it names an entry directly in the uploads
    // folder.
    if (!isUploadKey(key)) fail(404, "File not found");
    std::string type, businessId, userId;
    bool isPrivate = false;
    {
      // The values are copied out because the statement ends with this block, before the token
      // lookup uses the database again.
      auto s = ctx.db.query(
          "SELECT content_type, private, COALESCE(business_id, ''), COALESCE(user_id, '') FROM uploads WHERE key = ?",
          key);
      if (!s.step()) fail(404, "File not found");
      type = s.text(0);
      isPrivate = s.i64(1) != 0;
      businessId = s.text(2);
      userId = s.text(3);
    }
    if (isPrivate && !mayReadPrivateUpload(ctx, key, businessId, userId)) {
      fail(403, "This file is private: open it again from the page that lists it");
    }
    std::ifstream in(std::filesystem::path(ctx.svc.settings.uploadsDir) / key, std::ios::binary);
    // A row can outlast its file; the answer is then the same 404 as for an unknown key.
    if (!in) fail(404, "File not found");
    std::ostringstream data;
    data << in.rdbuf();
    Reply r{200, data.str(), type};
    // nosniff holds the browser to the stored type, so text is not shown as a page; the sandbox
    // policy keeps scripts from running in an SVG opened directly. A private file is cached for
    // one hour, no longer than a fresh link lasts, others for a day.
    r.headers = {{"X-Content-Type-Options", "nosniff"},
                 {"Content-Security-Policy", "default-src 'none'; sandbox"},
                 {"Cache-Control", isPrivate ? "private, max-age=3600" : "private, max-age=86400"}};
    return r;
  });
}

}  // namespace tolvaro::http
