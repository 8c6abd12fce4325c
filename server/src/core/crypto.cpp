/*
 * Wraps libsodium's random, hash and password functions so that callers deal in std::string. The
 * encoders write into a string sized for the closing zero byte, then cut that byte off.
 */
#include "core/crypto.hpp"

#include <sodium.h>

#include <vector>

namespace tolvaro::crypto {

bool init() { return sodium_init() >= 0; }

std::string randomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  randombytes_buf(buf.data(), buf.size());
  // 16 bytes need 33 characters here and leave 32 after the cut.
  std::string out(bytes * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), buf.data(), buf.size());
  out.resize(bytes * 2);
  return out;
}

std::string randomToken(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  randombytes_buf(buf.data(), buf.size());
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_ENCODED_LEN(bytes, variant), '\0');
  sodium_bin2base64(out.data(), out.size(), buf.data(), buf.size(), variant);
  // 32 bytes encode to 43 characters without padding, so the zero is found at index 43.
  out.resize(out.find('\0'));
  return out;
}

std::string randomDigits(int count) {
  std::string out;
  // randombytes_uniform gives each digit the same chance, which a plain remainder of a random byte
  // would not.
  for (int i = 0; i < count; ++i) out += static_cast<char>('0' + randombytes_uniform(10));
  return out;
}

std::string sha256Hex(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string sha256Base64(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string out(sodium_base64_ENCODED_LEN(sizeof digest, variant), '\0');
  sodium_bin2base64(out.data(), out.size(), digest, sizeof digest, variant);
  out.resize(out.find('\0'));
  return out;
}

PasswordCost PasswordCost::interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
PasswordCost PasswordCost::minimal() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

std::string hashPassword(const std::string& password, PasswordCost cost) {
  char out[crypto_pwhash_STRBYTES];
  // The text written to out carries its own salt and cost, so verifyPassword() needs no
  // PasswordCost and hashes made at different costs can stand side by side.
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memBytes,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return {};
  }
  return out;
}

bool verifyPassword(const std::string& hash, const std::string& password) {
  // The empty text hashPassword() returns on failure therefore matches no password.
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool equalTexts(const std::string& a, const std::string& b) {
  // sodium_memcmp takes a single length, so the sizes must agree before it runs.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace tolvaro::crypto
