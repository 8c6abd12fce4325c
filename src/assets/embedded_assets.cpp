/*
 * Answers request paths from a table of Brotli-compressed files found through a perfect hash.
 * serve() has resolve() turn the path into an entry, trying find() on several spellings of the
 * key, then unpacks that entry with decompress() and picks its type with content_type(). A
 * well-formed path that matches no key falls back to /index.html, so an unknown page is not an
 * error in itself. The lookups only read the tables given at construction, and each decompression
 * uses its own decoder.
 */
#include "assets/embedded_assets.hpp"

#include <brotli/decode.h>

#include <array>
#include <cstdint>

namespace tolvaro::assets {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The lead byte gives the length and the first bits, and each following byte adds six more: E2 82
// AC gives 0x2, then 0x82, then 0x20AC.
bool valid_utf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xe0) == 0xc0) {
      len = 2;
      cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
      len = 3;
      cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Smallest code point that needs each length, indexed by len. C0 AF decodes to 0x2F, below
    // 0x80, and is refused as overlong; surrogates and values above 0x10FFFF are refused too.
    const uint32_t min[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += len;
  }
  return true;
}

// Only the tail of s is lowercased, so the suffix must be passed in lowercase.
bool ends_with_icase(std::string_view s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  const auto tail = s.substr(s.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

}  // namespace

const FileEntry* EmbeddedAssets::find(std::string_view key) const {
  const auto& entries = tables_.entries;
  if (entries.empty() || tables_.displacements.empty()) return nullptr;
  const auto h = phf::hash(key, tables_.seed);
  const auto s = phf::slot(h, tables_.displacements.data(), tables_.displacements.size(),
                           entries.size());
  const FileEntry& entry = entries[s];
  // An unknown key also hashes to some slot, so the comparison is what tells a hit from a miss.
  return entry.key == key ? &entry : nullptr;
}

const FileEntry* EmbeddedAssets::resolve(std::string_view request_path) const {
  std::string_view path = request_path;
  // Drops one slash before decoding, so "/" becomes empty and gets the index page, while an
  // encoded slash at the end stays.
  if (path.ends_with('/')) path.remove_suffix(1);
  const auto decoded = percent_decode(path);
  if (!decoded) return nullptr;
  if (decoded->empty()) return find("/index.html");
  // For "/docs" the order is "/docs", "/docs.html", "/docs/index.html", then the root page.
  if (const auto* hit = find(*decoded)) return hit;
  if (const auto* hit = find(*decoded + ".html")) return hit;
  if (const auto* hit = find(*decoded + "/index.html")) return hit;
  return find("/index.html");
}

Result<ServedFile> EmbeddedAssets::serve(std::string_view request_path) const {
  const FileEntry* entry = resolve(request_path);
  if (!entry) return Error{"not found: " + std::string(request_path)};
  auto bytes = decompress(*entry);
  if (!bytes) return bytes.error();
  ServedFile file{entry->key, std::move(bytes).value(), {}};
  // Uses the entry's key, not the request path, so "/docs" answered by "/docs.html" is typed as
  // HTML.
  file.content_type = content_type(entry->key, file.bytes);
  return file;
}

std::optional<std::string> percent_decode(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    // Both digits must be present: "%41" passes with 2 < 3, "%4" fails.
    if (i + 2 >= path.size()) return std::nullopt;
    const int hi = hex_value(path[i + 1]);
    const int lo = hex_value(path[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return std::nullopt;
    out += c;
    i += 2;
  }
  // Checked on the whole result because one character can span several escapes, as in "%C3%A9".
  if (!valid_utf8(out)) return std::nullopt;
  return out;
}

Result<std::string> decompress(const FileEntry& entry) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!state) return Error{"cannot create a Brotli decoder"};
  std::string out;
  out.reserve(entry.original_size);
  std::array<uint8_t, kDecodeBufferSize> buffer;
  const auto* next_in = reinterpret_cast<const uint8_t*>(entry.data);
  size_t in_left = 0;
  size_t offered = 0;
  BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
  while (true) {
    // Loads the next chunk only when the decoder has used up the last one; 10000 bytes go in as
    // 4096, 4096 and 1808. When it needs more output space instead, the remaining input is kept
    // and the emptied buffer is offered again.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) {
      if (offered == entry.size) break;  // stream ended early
      in_left = std::min(kDecodeBufferSize, entry.size - offered);
      next_in = reinterpret_cast<const uint8_t*>(entry.data) + offered;
      offered += in_left;
    }
    uint8_t* next_out = buffer.data();
    size_t out_left = buffer.size();
    result = BrotliDecoderDecompressStream(state, &in_left, &next_in, &out_left, &next_out,
                                           nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - out_left);
    if (result == BROTLI_DECODER_RESULT_SUCCESS || result == BROTLI_DECODER_RESULT_ERROR) break;
  }
  // Bytes left after the stream's end count as corruption, just like a stream that stops early.
  const bool trailing = in_left != 0 || offered != entry.size;
  BrotliDecoderDestroyInstance(state);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || trailing) {
    return Error{"corrupt embedded file: " + std::string(entry.key)};
  }
  return out;
}

std::string content_type(std::string_view key, std::string_view contents) {
  struct Rule {
    std::string_view suffix;
    std::string_view type;
  };
  static constexpr Rule rules[] = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".txt", "text/plain; charset=utf-8"},
      {".xml", "application/xml"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".ico", "image/x-icon"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".webp", "image/webp"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".wasm", "application/wasm"},
  };
  for (const auto& rule : rules) {
    // Each suffix includes its dot, so ".js" matches neither ".mjs" nor ".json" and the order of
    // the rules doesn't matter.
    if (ends_with_icase(key, rule.suffix)) return std::string(rule.type);
  }
  // Contents are examined only when no suffix matched.
  if (contents.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (contents.starts_with("<!doctype html") || contents.starts_with("<!DOCTYPE html") ||
      contents.starts_with("<html")) {
    return "text/html; charset=utf-8";
  }
  return "application/octet-stream";
}

}  // namespace tolvaro::assets
