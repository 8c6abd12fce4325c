// Layout of the static tables that the embedder generates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "assets/perfect_hash.hpp"

namespace tolvaro::assets {

// One embedded file: its key ("/index.html", "/assets/x-abc.js") and its Brotli stream.
struct FileEntry {
  std::string_view key;
  const char* data;
  std::size_t size;           // compressed length
  std::size_t original_size;  // decompressed length
};

enum class ScriptHashKind { script };

// A content-security-policy source record: "'sha256-<base64>'" for one script file.
struct ScriptHash {
  ScriptHashKind kind;
  std::string_view value;
};

struct StaticTables {
  std::uint64_t seed;
  std::span<const phf::Displacement> displacements;
  std::span<const FileEntry> entries;  // in slot order
  std::span<const ScriptHash> script_hashes;
};

// Defined by the generated table linked into each executable.
StaticTables embedded_tables();

}  // namespace tolvaro::assets
