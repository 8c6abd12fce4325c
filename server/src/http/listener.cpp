/*
 * Serves one connection from its first request to its close. process_and_close_socket wraps the
 * socket in a ConnectionStream, waits for a request, lets httplib's process_request handle it and
 * repeats until the connection is to end, draining a refused body before closing. Handlers reach
 * this loop through two thread-local flags that are cleared before each request. closeAfterAnswer
 * and markRouted therefore have to be called on the thread that is handling the request.
 */
#include "http/listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tolvaro::http {

namespace {

thread_local bool closeAsked = false;
thread_local bool routedRequest = false;

// A client that sent nothing for this long has stopped sending its refused body.
constexpr int64_t kIdleMs = 250;

// Parts of a millisecond are cut off: 5 s and 500,000 µs give 5500, while 999 µs alone give 0.
int millisOf(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }

// Whether the socket becomes ready for `events` within `ms` milliseconds (interrupted waits resume).
bool socketReady(int fd, short events, int ms) {
  // The deadline is fixed once, so repeated interruptions cannot stretch the wait.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (true) {
    pollfd p{fd, events, 0};
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    // A negative timeout would make poll wait without end, so a passed deadline becomes 0.
    int n = ::poll(&p, 1, static_cast<int>(std::max<int64_t>(left, 0)));
    // An error or hang-up also counts as ready; the recv or send that follows then reports it.
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// For an address family other than IPv4 or IPv6 the text is empty and `port` keeps its value.
std::string addressText(const sockaddr_storage& a, int& port) {
  char text[INET6_ADDRSTRLEN] = {0};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
    port = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    port = ntohs(v6.sin6_port);
  }
  return text;
}

// One connection's socket, read through a buffer that lives as long as the connection, so that bytes of a
// next request read together with the last one are not lost between requests.
class ConnectionStream final : public httplib::Stream {
public:
  ConnectionStream(int fd, int readMs, int writeMs) : fd_(fd), readMs_(readMs), writeMs_(writeMs) {}

  // poll knows nothing of bytes already in the buffer, so they are checked first.
  bool is_readable() const override { return pos_ < end_ || socketReady(fd_, POLLIN, readMs_); }
  bool is_writable() const override { return socketReady(fd_, POLLOUT, writeMs_); }

  ssize_t read(char* ptr, size_t size) override {
    // The socket is read only when the buffer is used up. With 700 bytes buffered and 500 asked
    // for, this call gives 500 and the next one at most 200, even if more was wanted. 0 means the
    // client closed, -1 a timeout or an error.
    if (pos_ == end_) {
      if (!socketReady(fd_, POLLIN, readMs_)) return -1;
      ssize_t n;
      do n = ::recv(fd_, buffer_, sizeof buffer_, 0);
      while (n < 0 && errno == EINTR);
      if (n <= 0) return n;
      pos_ = 0;
      end_ = static_cast<size_t>(n);
    }
    const size_t take = std::min(size, end_ - pos_);
    std::memcpy(ptr, buffer_ + pos_, take);
    pos_ += take;
    return static_cast<ssize_t>(take);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (!socketReady(fd_, POLLOUT, writeMs_)) return -1;
    ssize_t n;
    // May send less than `size`; the count returned tells the caller how much went out.
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process.
    do n = ::send(fd_, ptr, size, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = addressText(a, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t len = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) ip = addressText(a, port);
  }
  socket_t socket() const override { return fd_; }

  bool holdsUnread() const { return pos_ < end_; }

private:
  int fd_;
  int readMs_, writeMs_;
  char buffer_[16 * 1024];
  size_t pos_ = 0, end_ = 0;
};

// Reads and drops what the client still sends, until it closes or stops sending for a moment, kDrainMs
// pass or 64 MiB have come.
void drainRefusedBody(int fd) {
  ::shutdown(fd, SHUT_WR);
  // The content is never looked at. One buffer per thread keeps 16 KiB off the stack.
  static thread_local char sink[16 * 1024];
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Listener::kDrainMs);
  size_t dropped = 0;
  while (dropped < (size_t(64) << 20)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    // Each wait is the shorter of kIdleMs and what remains of kDrainMs: a client silent for 300 ms
    // is given up on, and one that keeps sending is cut off after 2 seconds.
    if (left <= 0 || !socketReady(fd, POLLIN, static_cast<int>(std::min<int64_t>(left, kIdleMs)))) break;
    ssize_t n = ::recv(fd, sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    dropped += static_cast<size_t>(n);
  }
}

}  // namespace

void Listener::closeAfterAnswer() { closeAsked = true; }
void Listener::markRouted() { routedRequest = true; }
bool Listener::routed() { return routedRequest; }

bool Listener::process_and_close_socket(socket_t sock) {
  int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ConnectionStream stream(sock, millisOf(read_timeout_sec_, read_timeout_usec_),
                          millisOf(write_timeout_sec_, write_timeout_usec_));
  // Waits for the next request of a kept-alive connection, looking every 50 ms whether the server stops.
  auto nextRequestComes = [&] {
    // A next request may have arrived together with the last one. Polling the socket would miss it
    // and could wait out the whole keep-alive time.
    if (stream.holdsUnread()) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    // svr_sock_ becomes INVALID_SOCKET when the server stops, so an idle connection notices within
    // about 50 ms.
    while (svr_sock_ != INVALID_SOCKET) {
      if (socketReady(sock, POLLIN, 50)) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
    }
    return false;
  };
  bool ok = false;
  bool refused = false;
  // The last permitted request runs with `left == 1`, which tells httplib to close the connection
  // after that answer.
  for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET && nextRequestComes(); --left) {
    // The thread goes on to serve other requests and connections, so a flag left set would act on
    // the wrong one.
    closeAsked = false;
    routedRequest = false;
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    refused = closeAsked;
    closeAsked = false;
    if (!ok || closed || refused) break;
  }
  // Must come before the close: closing a socket with unread input makes TCP send a reset, which
  // can cost the client the answer.
  if (refused) drainRefusedBody(sock);
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  // The outcome of the last request handled, or false when none came.
  return ok;
}

}  // namespace tolvaro::http
