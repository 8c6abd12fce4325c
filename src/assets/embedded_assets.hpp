// The embedded-asset value: the file map with its perfect-hash lookup, the script
// hash list and the per-page hash map, plus the rules for serving a request from it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/tables.hpp"
#include "common/result.hpp"

namespace tolvaro::assets {

// Decompression works through buffers of this size.
inline constexpr std::size_t kDecodeBufferSize = 4096;

struct ServedFile {
  std::string_view key;  // the map key that answered the request
  std::string bytes;     // decompressed contents
  std::string content_type;
};

// Outcome of the serving rules for one request path.
enum class ServeFailure { not_found, corrupt };

class EmbeddedAssets {
 public:
  explicit EmbeddedAssets(StaticTables tables) : tables_(tables) {}

  // Exact-match lookup: one perfect-hash probe and one key comparison.
  const FileEntry* find(std::string_view key) const;

  // Applies the serving rules and returns the entry that answers `request_path`.
  const FileEntry* resolve(std::string_view request_path) const;

  // resolve() followed by decompression and the content type.
  Result<ServedFile> serve(std::string_view request_path) const;

  std::span<const FileEntry> entries() const { return tables_.entries; }
  std::span<const ScriptHash> script_hashes() const { return tables_.script_hashes; }
  // Page path to the hashes of that page's inline scripts; none are recorded.
  const std::map<std::string, std::vector<ScriptHash>>& page_hashes() const { return page_hashes_; }

 private:
  StaticTables tables_;
  std::map<std::string, std::vector<ScriptHash>> page_hashes_;
};

// Percent-decodes a request path. Fails on a malformed escape, an encoded NUL or
// a result that is not UTF-8.
std::optional<std::string> percent_decode(std::string_view path);

// Decompresses one entry's Brotli stream.
Result<std::string> decompress(const FileEntry& entry);

// Content type for a served file, from its key and, failing that, its first bytes.
std::string content_type(std::string_view key, std::string_view contents);

}  // namespace tolvaro::assets
