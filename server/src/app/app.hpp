// The server program as an object: settings in, database prepared, routes registered, then listening.
// main() drives it for the command line; tests start one per test on a free port.
#pragma once
#include <httplib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/services.hpp"
#include "app/timer.hpp"
#include "features/registry.hpp"
#include "http/api.hpp"
#include "http/listener.hpp"
#include "http/protective_headers.hpp"
#include "http/web_routes.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

class App {
public:
  App(Settings settings, const Clock& clock);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Feature routes are registered by the constructor; tests may add more before prepare().
  Registry& registry() { return registry_; }
  Services& services() { return svc_; }
  // The minute timer; run() starts it when the settings ask for it, and it ends with run().
  MinuteTimer& timer() { return timer_; }

  // Creates folders, applies migrations, seeds when asked. An error text on failure.
  std::optional<std::string> prepare();
  // Binds the listening socket (port 0 picks a free one). An error text on failure.
  std::optional<std::string> bind();
  int port() const { return port_; }
  // Serves until stop(); returns false when serving failed. A stop() that came first makes it return at once.
  bool run();
  // Ends run() from any thread, also while run() is still starting; safe to call more than once.
  void stop();
  bool isRunning() const { return server_.is_running(); }

private:
  // GET, HEAD and OPTIONS.
  void handle(const httplib::Request& req, httplib::Response& res);
  // Methods with a body: it is read here, within the route's limits, before the route runs.
  void handleWithBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
  void serve(const httplib::Request& req, httplib::Response& res, http::Router::Match match,
             std::optional<http::ReceivedFile> file);
  http::BodyRules bodyRules(const http::Route& route) const;
  // Answers a body that breaks its route's rules, unread; the connection ends after the answer.
  void refuseBody(const httplib::Request& req, httplib::Response& res, const http::Route* route,
                  const http::BodyRefusal& refusal);
  void authenticate(http::Ctx& ctx, const http::Guard& guard);

  Services svc_;
  http::Router router_;
  resources::Engine engine_;
  Registry registry_;
  MinuteTimer timer_{svc_, engine_};
  std::unique_ptr<http::WebFiles> web_;  // set when a web folder is served
  http::PagePolicy pagePolicy_;
  http::Listener server_;
  int port_ = 0;
  // httplib's stop() does nothing before its loop has started, so run() and stop() agree on the phase here.
  std::mutex phaseMutex_;
  bool stopAsked_ = false;
  bool runEntered_ = false;
  bool runEnded_ = false;
};

}  // namespace tolvaro
