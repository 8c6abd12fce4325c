// Hash-and-displace perfect hashing shared by the embedder (which builds the
// tables) and the host (which probes them). Both sides must agree bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolvaro::assets::phf {

// Bucket count: one displacement pair for every `kLambda` keys.
inline constexpr std::size_t kLambda = 5;

struct Hashes {
  std::uint32_t g;
  std::uint32_t f1;
  std::uint32_t f2;
};

struct Displacement {
  std::uint32_t d1;
  std::uint32_t d2;
};

constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

constexpr Hashes hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ seed;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  const std::uint64_t a = mix(h ^ seed);
  const std::uint64_t b = mix(a + 0x9e3779b97f4a7c15ULL);
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a),
          static_cast<std::uint32_t>(b)};
}

constexpr std::size_t bucket_count(std::size_t keys) {
  return keys == 0 ? 0 : (keys + kLambda - 1) / kLambda;
}

constexpr std::uint32_t displace(std::uint32_t f1, std::uint32_t f2, std::uint32_t d1,
                                 std::uint32_t d2) {
  return d2 + f1 * d1 + f2;  // wraps modulo 2^32 by design
}

// Slot of `h` in a table of `slots` entries; `displacements` holds bucket_count(slots) pairs.
constexpr std::size_t slot(const Hashes& h, const Displacement* displacements,
                           std::size_t buckets, std::size_t slots) {
  const Displacement& d = displacements[h.g % buckets];
  return displace(h.f1, h.f2, d.d1, d.d2) % slots;
}

}  // namespace tolvaro::assets::phf
