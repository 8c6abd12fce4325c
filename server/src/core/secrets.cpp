/*
 * Seals, opens and signs text with one 32-byte key that is read from its file, or made there, on
 * first use. seal(), open() and sign() take the mutex and call loadKey() before they touch key_.
 * The key stays in memory until the destructor wipes it.
 */
#include "core/secrets.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace tolvaro {

// The header declares key_ with a plain 32, so this ties that number to libsodium's key size.
static_assert(crypto_secretbox_KEYBYTES == 32);

SecretBox::~SecretBox() { sodium_memzero(key_, sizeof key_); }

void SecretBox::loadKey() {
  if (loaded_) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  auto parent = fs::path(keyPath_).parent_path();
  // An error here is not reported; opening the key file below then fails and throws.
  if (!parent.empty()) fs::create_directories(parent, ec);
  int fd = ::open(keyPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A new key, written once with owner-only rights; O_EXCL keeps a concurrent maker's key.
    unsigned char fresh[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(fresh);
    int out = ::open(keyPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out >= 0) {
      bool written = ::write(out, fresh, sizeof fresh) == static_cast<ssize_t>(sizeof fresh);
      // fsync runs even after a short write, and both must succeed before the key counts as
      // written.
      written = ::fsync(out) == 0 && written;
      ::close(out);
      sodium_memzero(fresh, sizeof fresh);
      if (!written) throw std::runtime_error("cannot write the secret key file " + keyPath_);
    }
    // The key is read back from the file in either case, so this process uses the one on disk,
    // whether its own or a concurrent maker's.
    fd = ::open(keyPath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot make the secret key file " + keyPath_);
  }
  struct stat st {};
  // The mask 077 covers the rights of group and others: a file with mode 0644 is set to 0600.
  if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  ssize_t n = ::read(fd, key_, sizeof key_);
  ::close(fd);
  // A file shorter than 32 bytes ends here with loaded_ still false, so the next call tries again.
  if (n != static_cast<ssize_t>(sizeof key_)) throw std::runtime_error("the secret key file " + keyPath_ + " is not a key");
  loaded_ = true;
}

std::string SecretBox::seal(const std::string& plain) {
  // The layout is nonce (24 bytes), authentication tag (16), then the encrypted text; open()
  // relies on the same order. Five characters of text make 45 bytes, or 60 in Base64.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  {
    std::lock_guard lock(mutex_);
    loadKey();
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), box.data(), key_);
  }
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string out(sodium_base64_ENCODED_LEN(box.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), box.data(), box.size(), variant);
  out.resize(out.find('\0'));
  return out;
}

std::optional<std::string> SecretBox::open(const std::string& sealed) {
  // Decoded Base64 is shorter than its text, so this size suffices.
  std::vector<unsigned char> box(sealed.size());
  size_t len = 0;
  if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return std::nullopt;
  }
  // The length check above keeps this subtraction from wrapping; exactly 40 bytes is a sealed
  // empty text.
  std::string plain(len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  std::lock_guard lock(mutex_);
  loadKey();
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box.data() + crypto_secretbox_NONCEBYTES,
                                 len - crypto_secretbox_NONCEBYTES, box.data(), key_) != 0) {
    return std::nullopt;
  }
  return plain;
}

std::string SecretBox::sign(const std::string& text) {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  {
    std::lock_guard lock(mutex_);
    loadKey();
    // The signing key is a hash of the sealing key with a purpose of its own, never the key itself.
    unsigned char signingKey[crypto_auth_hmacsha256_KEYBYTES];
    // The 20 is the label's length. Changing the label changes the signing key, and signatures
    // made earlier no longer match.
    crypto_generichash(signingKey, sizeof signingKey, reinterpret_cast<const unsigned char*>("tolvaro signed links"),
                       20, key_, sizeof key_);
    crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(text.data()), text.size(), signingKey);
    sodium_memzero(signingKey, sizeof signingKey);
  }
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_ENCODED_LEN(sizeof mac, variant), '\0');
  sodium_bin2base64(out.data(), out.size(), mac, sizeof mac, variant);
  out.resize(out.find('\0'));
  return out;
}

bool SecretBox::signatureMatches(const std::string& text, const std::string& signature) {
  // sign() locks the mutex itself, so it must not be held here.
  const std::string expected = sign(text);
  return expected.size() == signature.size() && sodium_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

}  // namespace tolvaro
