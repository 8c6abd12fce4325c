// Figures for the embedded web build: lookup time per request and decompression throughput.
#include <brotli/decode.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "assets/embedded_assets.hpp"

using namespace tolvaro::assets;
using Clock = std::chrono::steady_clock;

namespace {

// Reads the clock again at each call, so two calls with the same start give different spans.
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Results are written here because a volatile access counts as an observable effect, so the
// compiler can't drop the lookups being timed.
volatile std::size_t sink;

}  // namespace

int main() {
  const EmbeddedAssets assets(embedded_tables());
  const auto entries = assets.entries();
  std::size_t compressed = 0, original = 0;
  const FileEntry* largest = nullptr;
  std::vector<std::string> keys, deep;
  for (const auto& e : entries) {
    compressed += e.size;
    original += e.original_size;
    // Strictly greater, so the first of several files of equal size is kept. The pointer refers to
    // the element behind entries, not to a copy.
    if (!largest || e.original_size > largest->original_size) largest = &e;
    keys.emplace_back(e.key);
    // The key "/index.html" becomes "/admin/pos/index.html/", which the third timing loop passes
    // to resolve().
    deep.push_back("/admin/pos" + std::string(e.key) + "/");
  }
  std::printf("files %zu, script hashes %zu, compressed %.2f MB, decompressed %.2f MB\n",
              entries.size(), assets.script_hashes().size(), compressed / 1e6, original / 1e6);
  // Without entries the divisions by keys.size() below would divide by zero and largest would be
  // dereferenced as null.
  if (!largest) return 0;

  const int rounds = 2000;
  for (const auto& k : keys) sink = sink + (assets.find(k) != nullptr);  // warm-up
  auto start = Clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const auto& k : keys) sink = sink + (assets.find(k) != nullptr);
  // Nanoseconds per lookup, loop and sink access included: 100 keys over 2000 rounds are 200,000
  // lookups, so 0.01 s gives 50 ns.
  const double find_ns = seconds_since(start) * 1e9 / (double(rounds) * keys.size());

  start = Clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const auto& k : keys) sink = sink + (assets.resolve(k) != nullptr);
  const double resolve_ns = seconds_since(start) * 1e9 / (double(rounds) * keys.size());

  start = Clock::now();
  for (int r = 0; r < rounds; ++r)
    for (const auto& k : deep) sink = sink + (assets.resolve(k) != nullptr);
  const double fallback_ns = seconds_since(start) * 1e9 / (double(rounds) * deep.size());

  std::printf("lookup per request over all %zu keys: exact %.1f ns, serving rules %.1f ns, "
              "deep-path fallback to /index.html %.1f ns\n",
              keys.size(), find_ns, resolve_ns, fallback_ns);

  int reps = 0;
  start = Clock::now();
  do {
    auto bytes = decompress(*largest);
    if (!bytes) {
      std::printf("decompression failed: %s\n", bytes.error().message.c_str());
      return 1;
    }
    sink = sink + bytes->size();
    // The loop stops once a full second has passed and five runs are done. At 0.3 s a run, four
    // runs take 1.2 s and a fifth still follows.
    ++reps;
  } while (seconds_since(start) < 1.0 || reps < 5);
  const double per = seconds_since(start) / reps;
  std::printf("largest file %.*s: %.2f MB -> %.2f MB, %.2f ms per request, %.0f MB/s decompressed\n",
              int(largest->key.size()), largest->key.data(), largest->size / 1e6,
              largest->original_size / 1e6, per * 1e3, largest->original_size / per / 1e6);

  // Reference: the same stream decoded in one call into a buffer of the final size.
  std::string whole(largest->original_size, '\0');
  reps = 0;
  start = Clock::now();
  do {
    // Brotli reads size as the capacity of the buffer and overwrites it with the decoded length,
    // so it is set afresh for every run.
    size_t size = whole.size();
    BrotliDecoderDecompress(largest->size, reinterpret_cast<const uint8_t*>(largest->data), &size,
                            reinterpret_cast<uint8_t*>(whole.data()));
    sink = sink + size;
    ++reps;
  } while (seconds_since(start) < 1.0 || reps < 5);
  const double one_shot = seconds_since(start) / reps;
  std::printf("  (one-call decode of the same stream: %.2f ms, %.0f MB/s)\n", one_shot * 1e3,
              largest->original_size / one_shot / 1e6);

  start = Clock::now();
  // Counts the bytes handed back by successful calls. The printed time covers building those
  // results as well as finding the files.
  std::size_t served = 0;
  for (const auto& k : keys) {
    auto file = assets.serve(k);
    if (file) served += file->bytes.size();
  }
  std::printf("serving every file once: %.1f ms for %.2f MB\n", seconds_since(start) * 1e3,
              served / 1e6);
  return 0;
}
