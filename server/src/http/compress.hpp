// Content codings of answers: gzip and Brotli encoders and the reading of Accept-Encoding.
#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace tolvaro::http {

inline constexpr int kGzipBest = 9;
inline constexpr int kBrotliBest = 11;

// gzip member (RFC 1952) of the bytes at zlib level 1 to 9.
std::string gzipBytes(std::string_view data, int level);

// Brotli stream of the bytes at quality 0 to 11. nullopt when `stop` turned true before it finished.
std::optional<std::string> brotliBytes(std::string_view data, int quality, const std::atomic<bool>* stop = nullptr);

// Whether the Accept-Encoding value admits the coding ("br", "gzip"): named, or "*", with a q above 0.
bool acceptsCoding(std::string_view acceptEncoding, std::string_view coding);

// Whether the content type is text that compresses (scripts, styles, HTML, JSON, XML, SVG, plain text).
bool compressibleType(std::string_view contentType);

// Whether the peer address is this machine's own (127.0.0.0/8, ::1 or a mapped 127 address).
bool isLoopback(std::string_view address);

// The coding ("br", "gzip") an answer built per request goes out in, or nullptr for none: only text of
// at least kCompressFrom bytes, only to another machine (on this one sending costs less than any
// compressing), and then at a fast setting (see fastEncode).
inline constexpr size_t kCompressFrom = 4096;
const char* answerCoding(size_t size, std::string_view contentType, std::string_view peer,
                         std::string_view acceptEncoding);
// The bytes in that coding at its fast setting.
std::string fastEncode(std::string_view data, std::string_view coding);

}  // namespace tolvaro::http
