/*
 * Holds a request body to its route's rules and takes it in, as a string for JSON or as a file on
 * disk for a form. judgeDeclaredBody looks only at the headers, so it can refuse before any body
 * is read. readBody repeats that check and then counts the bytes that really arrive, since a
 * chunked body need not declare a length. Refusals are returned as a status and message rather
 * than sent. An uploaded file belongs to a ReceivedFile, which deletes it unless moveTo has moved
 * it away.
 */
#include "http/request_body.hpp"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <utility>

#include "core/crypto.hpp"

namespace tolvaro::http {

namespace {

const char* const kSendTheFile = "Send the file as multipart form data in the field \"file\"";

bool isChunked(const httplib::Request& req) {
  return ::strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
}

// The declared length: nullopt when none is given, -1 when it is not a plain number.
std::optional<int64_t> declaredLength(const httplib::Request& req) {
  if (!req.has_header("Content-Length")) return std::nullopt;
  const std::string v = req.get_header_value("Content-Length");
  // 18 digits always fit an int64_t, so stoll below cannot overflow. Signs and spaces are refused
  // along with other non-digits.
  if (v.empty() || v.size() > 18 || v.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(v);
}

BodyRefusal tooLargeBody(const BodyRules& rules) {
  return {413, "Request body too large (at most " + sizeText(rules.maxJsonBytes) + ")"};
}
BodyRefusal tooLargeFile(const BodyRules& rules) {
  return {413, "File is too large (at most " + sizeText(rules.maxFileBytes) + ")"};
}

// Writes all of it; false when the disk refuses.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take only part of the data, so the loop goes on from the first byte not yet
    // written.
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ReceivedFile::~ReceivedFile() {
  // An empty path means that nothing is owned, as after moveTo or after being moved from.
  if (path.empty()) return;
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

ReceivedFile& ReceivedFile::operator=(ReceivedFile&& other) noexcept {
  if (this == &other) return *this;
  // The file held so far would otherwise stay on disk with no owner.
  if (!path.empty()) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  // exchange leaves the other path empty for certain, so only one object ever deletes the file.
  path = std::exchange(other.path, {});
  filename = std::move(other.filename);
  size = other.size;
  return *this;
}

bool ReceivedFile::moveTo(const std::filesystem::path& target) {
  std::error_code ec;
  // A rename works only within one file system. On failure the path is kept, so this object still
  // owns the file and deletes it later.
  std::filesystem::rename(path, target, ec);
  if (ec) return false;
  path.clear();
  return true;
}

std::string sizeText(size_t bytes) {
  // 5,242,880 bytes read "5 MB", but 1,572,864 read "1536 KB" because they are no whole number of
  // megabytes. Kilobytes are rounded down.
  if (bytes >= (size_t(1) << 20) && bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes / 1024) + " KB";
}

bool declaresBody(const httplib::Request& req) {
  if (isChunked(req)) return true;
  auto length = declaredLength(req);
  // A malformed length (-1) counts as a body, so such a request is not taken for an empty one.
  return length && *length != 0;
}

std::optional<BodyRefusal> judgeDeclaredBody(const httplib::Request& req, const BodyRules& rules) {
  auto length = declaredLength(req);
  if (length && *length < 0) return BodyRefusal{400, "Content-Length must be a whole number of bytes"};
  if (!declaresBody(req)) return std::nullopt;
  if (rules.takesFile) {
    if (!req.is_multipart_form_data()) return BodyRefusal{400, kSendTheFile};
    // The declared length covers boundaries and other parts as well, so some overhead is allowed
    // here; the file's own size is checked while it is read. Negative lengths were refused above,
    // which makes the cast sound.
    if (length && static_cast<uint64_t>(*length) > rules.maxFileBytes + kFormOverheadBytes) return tooLargeFile(rules);
    return std::nullopt;
  }
  if (req.is_multipart_form_data()) return BodyRefusal{415, "This endpoint takes a JSON body, not a multipart form"};
  if (length && static_cast<uint64_t>(*length) > rules.maxJsonBytes) return tooLargeBody(rules);
  return std::nullopt;
}

std::optional<BodyRefusal> readBody(const httplib::Request& req, const httplib::ContentReader& reader,
                                    const BodyRules& rules, std::string& body, std::optional<ReceivedFile>& file) {
  if (auto refusal = judgeDeclaredBody(req, rules)) return refusal;
  if (!declaresBody(req)) {
    if (rules.takesFile) return BodyRefusal{400, kSendTheFile};
    return std::nullopt;
  }
  if (!rules.takesFile) {
    bool over = false;
    const bool read = reader([&](const char* data, size_t size) {
      // Checked before appending, so `body` never grows past the limit. It is added to, not
      // replaced, so the caller should pass an empty string.
      if (body.size() + size > rules.maxJsonBytes) {
        over = true;
        return false;
      }
      body.append(data, size);
      return true;
    });
    // Stopping the receiver makes the reader fail as well, so `over` must be tested first or the
    // client would get 400 instead of 413.
    if (over) return tooLargeBody(rules);
    if (!read) return BodyRefusal{400, "The request body could not be read"};
    return std::nullopt;
  }

  // A multipart form: the first part named "file" that carries a file name goes to a file of its own;
  // other parts are counted and dropped.
  std::error_code ec;
  // An error here is not judged; if the folder is missing, the open below fails and leads to the
  // 500.
  std::filesystem::create_directories(rules.incomingDir, ec);
  int fd = -1;
  bool inFile = false, over = false, diskFailed = false;
  size_t formBytes = 0;
  ReceivedFile received;
  const bool read = reader(
      [&](const httplib::MultipartFormData& part) {
        inFile = false;
        // Once a file has been opened, a second part named "file" is dropped like the others.
        if (fd < 0 && received.path.empty() && part.name == "file") {
          received.path = rules.incomingDir / ("incoming-" + crypto::randomHex(16));
          received.filename = part.filename;
          // O_EXCL refuses a name that already exists, so another upload's file is never
          // overwritten.
          fd = ::open(received.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0640);
          if (fd < 0) {
            // Nothing was created, so there must be nothing for the destructor to delete.
            received.path.clear();
            diskFailed = true;
            return false;
          }
          inFile = true;
        }
        return true;
      },
      [&](const char* data, size_t size) {
        if (inFile) {
          if (received.size + size > rules.maxFileBytes) {
            over = true;
            return false;
          }
          if (!writeAll(fd, data, size)) {
            diskFailed = true;
            return false;
          }
          received.size += size;
          return true;
        }
        // Counted over all dropped parts together, so many small ones cannot exceed the allowance.
        formBytes += size;
        if (formBytes > kFormOverheadBytes) {
          over = true;
          return false;
        }
        return true;
      });
  // close can report a write error that came late, so its result counts as a disk failure. It runs
  // ahead of the returns below, which would otherwise leave the descriptor open.
  if (fd >= 0 && ::close(fd) != 0) diskFailed = true;
  if (over) return tooLargeFile(rules);
  if (diskFailed) return BodyRefusal{500, "Could not store the file"};
  if (!read) return BodyRefusal{400, "The request body could not be read as multipart form data"};
  if (received.path.empty()) return BodyRefusal{400, kSendTheFile};
  // Ownership passes to the caller only here; on each refusal above, `received` deletes the
  // partial file as it goes out of scope.
  file = std::move(received);
  return std::nullopt;
}

}  // namespace tolvaro::http
