/*
 * Adds the protective headers that an answer's handler did not set. setProtectiveHeaders chooses
 * between a fixed strict policy and the page policy, which pagePolicyFor builds from the start
 * page with hashes of its inline scripts. PagePolicy caches that text under a mutex, so threads
 * can share one object. An answer that already has a Content-Security-Policy also gets no
 * X-Frame-Options here.
 */
#include "http/protective_headers.hpp"

#include <fstream>
#include <sstream>

#include "core/crypto.hpp"

namespace tolvaro::http {

namespace {

const char* const kOtherAnswers = "default-src 'none'; frame-ancestors 'none'";

std::string lowered(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// "'sha256-…'" sources of the page's inline scripts (script elements without a src).
std::string inlineScriptHashes(const std::string& html) {
  // Lowering changes no lengths, so positions found in `low` hold in `html` too. The hash must
  // come from `html`, because browsers hash the script's exact bytes.
  const std::string low = lowered(html);
  std::string out;
  size_t at = 0;
  while ((at = low.find("<script", at)) != std::string::npos) {
    const size_t tagEnd = low.find('>', at);
    if (tagEnd == std::string::npos) break;
    const size_t close = low.find("</script", tagEnd);
    if (close == std::string::npos) break;
    const std::string tag = low.substr(at, tagEnd - at);
    if (tag.find(" src=") == std::string::npos && tag.find("\tsrc=") == std::string::npos &&
        tag.find("\nsrc=") == std::string::npos) {
      // In "<script>a()</script>" tagEnd is 7 and close is 11, so the 3 bytes "a()" are hashed.
      out += " 'sha256-" + crypto::sha256Base64(html.substr(tagEnd + 1, close - tagEnd - 1)) + "'";
    }
    at = close;
  }
  return out;
}

bool isHtml(const httplib::Response& res) {
  return res.get_header_value("Content-Type").rfind("text/html", 0) == 0;
}

void setWhenAbsent(httplib::Response& res, const char* name, const std::string& value) {
  if (!res.has_header(name)) res.set_header(name, value);
}

}  // namespace

std::string pagePolicyFor(const std::string& startPageHtml) {
  return "default-src 'self'; script-src 'self'" + inlineScriptHashes(startPageHtml) +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: http: https:; font-src 'self' data:; "
         "media-src 'self' data: blob: http: https:; connect-src 'self' http: https: ws: wss:; "
         "frame-src 'self' blob: data: http: https:; worker-src 'self' blob:; object-src 'none'; base-uri 'self'; "
         "form-action 'self'; frame-ancestors 'none'";
}

std::string PagePolicy::current() {
  std::error_code ec;
  const auto stamp = index_.empty() ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(index_, ec);
  std::lock_guard lock(mutex_);
  // When the file's time cannot be read, a policy built earlier stays in use rather than being
  // replaced by one without the script hashes.
  if (policy_.empty() || (!ec && stamp != stamp_)) {
    std::string html;
    if (!index_.empty()) {
      std::ifstream in(index_, std::ios::binary);
      std::ostringstream text;
      text << in.rdbuf();
      html = text.str();
    }
    policy_ = pagePolicyFor(html);
    // After a failed time check the stamp is reset, so the next successful one normally differs
    // and triggers a rebuild.
    stamp_ = ec ? std::filesystem::file_time_type{} : stamp;
  }
  return policy_;
}

void setProtectiveHeaders(const httplib::Request& req, httplib::Response& res, PagePolicy& pages) {
  setWhenAbsent(res, "X-Content-Type-Options", "nosniff");
  setWhenAbsent(res, "Referrer-Policy", "strict-origin-when-cross-origin");
  if (res.has_header("Content-Security-Policy")) return;
  const bool api = req.path.rfind("/api/", 0) == 0;
  // HTML gets the page policy even under "/api/"; JSON from there gets the strict one, and
  // "/app.js" the page policy. Content-Type must be set before this runs.
  res.set_header("Content-Security-Policy", isHtml(res) || !api ? pages.current() : std::string(kOtherAnswers));
  setWhenAbsent(res, "X-Frame-Options", "DENY");
}

}  // namespace tolvaro::http
