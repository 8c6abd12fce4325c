// Routes of the server that are not feature endpoints: uploads, the web application's files and the
// exchange-rate stand-in.
#pragma once
#include <optional>
#include <string>

#include "http/api.hpp"

namespace tolvaro::http {

// POST /api/v1/upload (one multipart field "file") and GET /api/v1/uploads/{key}.
void addUploadRoutes(Router& router);

// The key of an upload the text names (the key, its path, or a link to it), when the business has it.
std::optional<std::string> businessUploadKey(store::Connection& db, const std::string& businessId,
                                             const std::string& text);

// GET /v6/latest/USD: latest rates against the US dollar from the sample table shipped with the server.
void addRateRoutes(Router& router);

// The web application's files, served from memory. A file is read when it is first asked for (and read
// again once it changes on disk) and kept with its gzip form (best level) and its Brotli form (best
// quality; made on a worker thread when the file is large, until then gzip or the plain bytes go out).
// Paths resolve as the desktop host does: the path itself, path + ".html", path + "/index.html", then
// "/index.html"; a path under "/assets/" only to itself, else 404. Files under "/assets/" carry their
// content hash in their names and are sent as immutable; every other file with an ETag and "no-cache",
// answered 304 to an If-None-Match that names it. Nothing outside the folder is ever read.
class WebFiles {
public:
  explicit WebFiles(std::string root);
  ~WebFiles();
  WebFiles(const WebFiles&) = delete;
  WebFiles& operator=(const WebFiles&) = delete;

  // The answer to a GET of req.path; nullopt when the folder has neither the file nor index.html.
  std::optional<Reply> answer(const httplib::Request& req);
  // Returns once no Brotli form is waiting to be made.
  void settle();

  struct State;

private:
  std::shared_ptr<State> state_;
};

std::string contentTypeFor(const std::string& fileName);

}  // namespace tolvaro::http
