// Reading a request's body within its route's limits, before any of it is held: a declared length over
// the limit is refused unread, a chunked body as soon as it passes the limit; a route that takes a file
// gets it written straight to a file of its own under the uploads folder, never held in memory. A
// request without a length and without chunks has an empty body.
#pragma once
#include <httplib.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tolvaro::http {

// The one file of a multipart form (field "file") as it was received.
struct ReceivedFile {
  std::filesystem::path path;  // a temporary file of the server's; removed after the handler unless it moved it
  std::string filename;        // as the client named it
  size_t size = 0;
  ReceivedFile() = default;
  ReceivedFile(const ReceivedFile&) = delete;
  ReceivedFile& operator=(const ReceivedFile&) = delete;
  ReceivedFile(ReceivedFile&& other) noexcept { *this = std::move(other); }
  ReceivedFile& operator=(ReceivedFile&& other) noexcept;
  ~ReceivedFile();
  // Moves the file to `target` (same file system); from then on it is no longer removed.
  bool moveTo(const std::filesystem::path& target);
};

struct BodyRules {
  size_t maxJsonBytes = 0;   // a JSON (or form) body
  bool takesFile = false;    // a multipart form with one field "file" instead
  size_t maxFileBytes = 0;   // the file's own cap
  std::filesystem::path incomingDir;  // where received files are written
};

// Multipart framing and small fields allowed beside the file itself.
inline constexpr size_t kFormOverheadBytes = 64 * 1024;

struct BodyRefusal {
  int status;
  std::string message;
};

// "10 MB" or "512 KB".
std::string sizeText(size_t bytes);

// Refuses a body whose declared length alone breaks the rules (nullopt when it may be read).
std::optional<BodyRefusal> judgeDeclaredBody(const httplib::Request& req, const BodyRules& rules);

// Reads the body by the rules: JSON and form bodies into `body`, a route's file into `file`. On a refusal
// nothing more is read and the connection must end once the answer is out.
std::optional<BodyRefusal> readBody(const httplib::Request& req, const httplib::ContentReader& reader,
                                    const BodyRules& rules, std::string& body, std::optional<ReceivedFile>& file);

// Whether the request says it carries a body (a length above 0, or chunks).
bool declaresBody(const httplib::Request& req);

}  // namespace tolvaro::http
