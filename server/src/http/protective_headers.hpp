// The protective headers of every answer: no type sniffing, a referrer policy, and a
// Content-Security-Policy with frame protection: pages and the web app's other files (its scripts run as
// workers too) get the page policy, the API's other answers one that lets them load nothing and be framed
// nowhere. An answer whose handler set a policy of its own (uploaded files, the consent and legal pages)
// keeps it.
#pragma once
#include <httplib.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace tolvaro::http {

// The web app's page policy for a start page: scripts from the app itself and the page's inline scripts
// by their hashes; inline styles (the print windows and template previews write whole styled pages);
// images, frames and connections to any web address (logos, product photos and files that are links,
// the API and rate services a build may name); no plugins; never framed by another site.
std::string pagePolicyFor(const std::string& startPageHtml);

// The page policy of a web folder, read again whenever its index.html changes.
class PagePolicy {
public:
  explicit PagePolicy(std::filesystem::path webDir) : index_(webDir.empty() ? webDir : webDir / "index.html") {}
  std::string current();

private:
  std::filesystem::path index_;
  std::mutex mutex_;
  std::filesystem::file_time_type stamp_{};
  std::string policy_;
};

void setProtectiveHeaders(const httplib::Request& req, httplib::Response& res, PagePolicy& pages);

}  // namespace tolvaro::http
