// The HTTP server with its connections run here: httplib parses, routes and writes each request, while
// the keep-alive loop around them is ours. An answer given before its request's body was read (a body
// over its route's limit) must end the connection, or the unread body would be parsed as the next
// request; httplib's own loop cannot be told so. Here such an answer goes out, the connection is shut for
// writing, what the client still sends is read and dropped for a short while (so that a client busy
// sending reads the answer instead of a reset), and the socket closes. The same goes for an answer httplib
// gives before any handler ran (a request line it cannot parse or one over its length limit): the request's
// headers or body may still be unread.
#pragma once
#include <httplib.h>

namespace tolvaro::http {

class Listener final : public httplib::Server {
public:
  // Ends the connection of the request this thread is handling once its answer has been written.
  static void closeAfterAnswer();
  // Called by the handlers: the request on this thread reached them, its head read whole.
  static void markRouted();
  // Whether a handler saw the request this thread is answering.
  static bool routed();
  // Longest time the rest of a refused body is read and dropped.
  static constexpr int kDrainMs = 2000;

private:
  bool process_and_close_socket(socket_t sock) override;
};

}  // namespace tolvaro::http
