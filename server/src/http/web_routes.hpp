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

// The web application's file for a path: the path itself, path + ".html", path + "/index.html", then
// "/index.html". Nothing outside root is ever read. nullopt when not even index.html exists.
std::optional<Reply> webFile(const std::string& root, const std::string& path);

std::string contentTypeFor(const std::string& fileName);

}  // namespace tolvaro::http
