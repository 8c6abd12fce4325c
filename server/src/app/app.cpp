#include "app/app.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "accounts/accounts.hpp"
#include "features/platform/activity.hpp"
#include "features/reports/sales_data.hpp"
#include "http/compress.hpp"
#include "http/uploads.hpp"
#include "http/web_routes.hpp"
#include "seed/seed.hpp"
#include "store/migrations.hpp"

namespace tolvaro {

using http::ApiError;
using http::Ctx;
using http::Reply;

namespace {

// Adds the CORS headers that the answer does not carry yet. httplib's set_header appends, and an error
// answer passes through both handle() and the error handler; a browser refuses a doubled header.
void setCors(httplib::Response& res) {
  static const std::pair<const char*, const char*> headers[] = {
      {"Access-Control-Allow-Origin", "*"},
      {"Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS"},
      {"Access-Control-Allow-Headers", "Authorization, Content-Type, X-Branch-Id, Idempotency-Key, X-Firebase-Identity"},
      {"Access-Control-Max-Age", "600"},
  };
  for (const auto& [name, value] : headers) {
    if (!res.has_header(name)) res.set_header(name, value);
  }
}

// Writes the answer. httplib compresses a body set with set_content at its slowest Brotli setting for any
// client that accepts br (even a 40-byte error), so bodies go out as a sized content provider, which it
// sends as it stands.
void write(const httplib::Request& req, httplib::Response& res, Reply r) {
  res.status = r.status;
  for (const auto& [k, v] : r.headers) res.set_header(k.c_str(), v);
  if (r.stream) {
    res.set_chunked_content_provider(r.contentType, r.stream);
    return;
  }
  if (r.status == 304) return;
  std::shared_ptr<const std::string> body = std::move(r.sharedBody);
  if (!body) {
    if (r.body.empty()) {
      res.set_content(r.body, r.contentType);
      return;
    }
    if (http::answerCoding(r.body.size(), r.contentType, req.remote_addr, "br, gzip")) {
      res.set_header("Vary", "Accept-Encoding");
    }
    if (const char* coding =
            http::answerCoding(r.body.size(), r.contentType, req.remote_addr, req.get_header_value("Accept-Encoding"))) {
      body = std::make_shared<const std::string>(http::fastEncode(r.body, coding));
      res.set_header("Content-Encoding", coding);
    }
    if (!body) body = std::make_shared<const std::string>(std::move(r.body));
  }
  if (body->empty()) {
    res.set_content(std::string(), r.contentType);
    return;
  }
  const size_t size = body->size();
  res.set_content_provider(size, r.contentType,
                           [body = std::move(body)](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(body->data() + offset, length);
                           });
}

const char* statusText(int status) {
  switch (status) {
    case 400: return "Bad request";
    case 401: return "Authentication required";
    case 403: return "Forbidden";
    case 404: return "Not found";
    case 405: return "Method not allowed";
    case 413: return "Request body too large";
    case 414: return "Request line too long";
    default: return status >= 500 ? "Internal server error" : "Request failed";
  }
}

bool isApiPath(const std::string& path) { return path.rfind("/api/", 0) == 0 || path == "/api"; }

// The method a route is looked up by: HEAD is a GET whose body is left out.
std::string routingMethod(const httplib::Request& req) { return req.method == "HEAD" ? "GET" : req.method; }

// The first message of a JSON answer, when it has one.
std::string answerMessage(const std::string& body) {
  nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
  if (answer.is_object() && answer.contains("message") && answer["message"].is_string()) {
    return answer["message"].get<std::string>();
  }
  return {};
}

// Set while a failure that handle() answered has been logged, until the error handler (which httplib runs
// for every answer of 400 or more, on the same thread) has seen it.
thread_local bool failureLogged = false;

}  // namespace

App::App(Settings settings, const Clock& clock)
    : svc_(std::move(settings), clock), registry_(router_, engine_), pagePolicy_(svc_.settings.webDir) {
  http::addUploadRoutes(router_);
  http::addRateRoutes(router_);
  registerFeatures(registry_);
  if (!svc_.settings.webDir.empty()) web_ = std::make_unique<http::WebFiles>(svc_.settings.webDir);
}

App::~App() { stop(); }

std::optional<std::string> App::prepare() {
  if (!crypto::init()) return "libsodium could not start";
  std::error_code ec;
  auto parent = std::filesystem::path(svc_.settings.dbPath).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::filesystem::create_directories(svc_.settings.uploadsDir, ec);
  if (ec) return "cannot create the uploads folder " + svc_.settings.uploadsDir + ": " + ec.message();
  // Files still arriving when the server last stopped are no one's.
  std::filesystem::remove_all(http::incomingUploadsDir(svc_.settings.uploadsDir), ec);
  if (!svc_.settings.outboxPath.empty()) {
    auto outDir = std::filesystem::path(svc_.settings.outboxPath).parent_path();
    if (!outDir.empty()) std::filesystem::create_directories(outDir, ec);
  }
  try {
    auto db = svc_.db.acquire();
    int ran = store::migrate(*db, store::allMigrations());
    if (ran) svc_.log("database " + svc_.settings.dbPath + ": applied " + std::to_string(ran) + " migration(s)");
    reports::keepZoneOffsets(*db);
    seed::seedReferenceData(*db, svc_);
    if (svc_.settings.seed == "demo") {
      if (auto err = seed::seedDemo(*db, svc_, registry_)) return err;
    } else if (!svc_.settings.seed.empty()) {
      return "unknown seed \"" + svc_.settings.seed + "\" (known: demo)";
    }
  } catch (const std::exception& e) {
    return std::string("database: ") + e.what();
  }
  return std::nullopt;
}

std::optional<std::string> App::bind() {
  const int threads = svc_.settings.threads;
  server_.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server_.set_payload_max_length(
      std::max({svc_.settings.maxJsonBytes, svc_.settings.maxUploadBytes, svc_.settings.maxApkBytes}) + 64 * 1024);
  server_.set_keep_alive_max_count(10000);
  server_.set_tcp_nodelay(true);
  server_.set_read_timeout(10, 0);

  auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); };
  auto withBody = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
    handleWithBody(req, res, reader);
  };
  server_.Get(".*", handler);
  server_.Post(".*", withBody);
  server_.Put(".*", withBody);
  server_.Patch(".*", withBody);
  server_.Delete(".*", withBody);
  server_.Options(".*", handler);
  // A client that asks before sending its body hears of a body over the limit before sending any of it.
  server_.set_expect_100_continue_handler([this](const httplib::Request& req, httplib::Response& res) {
    auto match = router_.find(req.method, req.path);
    if (!match.route) return 100;
    if (auto refusal = http::judgeDeclaredBody(req, bodyRules(*match.route))) {
      setCors(res);
      refuseBody(req, res, match.route, *refusal);
      return refusal->status;
    }
    return 100;
  });
  // Failures httplib answers itself (unreadable request, body over the limit) still get CORS and JSON.
  server_.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req, httplib::Response& res) {
    setCors(res);
    // httplib answered before any handler ran: where the next request starts is unknown.
    if (!http::Listener::routed()) {
      res.set_header("Connection", "close");
      http::Listener::closeAfterAnswer();
    }
    if (res.body.empty() && res.content_length_ == 0) {  // no body of handle()'s own (see write())
      res.set_content(http::dumpJson({{"message", statusText(res.status)}}), "application/json");
    }
    // handle() logs the failures it answers; this one was answered before it ran.
    if (!failureLogged && isApiPath(req.path)) {
      auto lease = svc_.db.acquire();
      platform::recordFailure(svc_, *lease, req, std::nullopt, res.status, statusText(res.status), {},
                              router_.shapeOf(req.path));
    }
    failureLogged = false;
    return httplib::Server::HandlerResponse::Handled;
  }));
  // Runs for every answer, httplib's own included, just before it is written.
  server_.set_post_routing_handler(
      [this](const httplib::Request& req, httplib::Response& res) { http::setProtectiveHeaders(req, res, pagePolicy_); });
  server_.set_exception_handler([this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    svc_.log("error: unexpected exception while serving a request");
    setCors(res);
    res.status = 500;
    res.set_content(http::dumpJson({{"message", "Internal server error"}}), "application/json");
  });

  // httplib's own socket options share the port with any other server that asks (SO_REUSEPORT), which
  // splits the connections between them; this one takes a port only when no one listens on it. httplib
  // also listens with room for 5 connections not yet accepted; tills and browsers that connect at once
  // overflow that and the kernel drops or resets them. Listening again on the same socket widens it.
  socket_t listening = INVALID_SOCKET;
  server_.set_socket_options([&listening](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    listening = sock;
  });
  if (svc_.settings.port == 0) {
    port_ = server_.bind_to_any_port(svc_.settings.host);
  } else {
    port_ = server_.bind_to_port(svc_.settings.host, svc_.settings.port) ? svc_.settings.port : -1;
  }
  server_.set_socket_options(httplib::default_socket_options);
  if (port_ < 0) {
    return "cannot listen on " + svc_.settings.host +
           (svc_.settings.port == 0 ? std::string() : ":" + std::to_string(svc_.settings.port));
  }
  if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);
  svc_.publicUrl = "http://" + svc_.settings.host + ":" + std::to_string(port_);
  return std::nullopt;
}

bool App::run() {
  {
    std::lock_guard lock(phaseMutex_);
    if (stopAsked_) return true;
    runEntered_ = true;
  }
  if (svc_.settings.timers) timer_.start();
  const bool ok = server_.listen_after_bind();
  timer_.stop();
  std::lock_guard lock(phaseMutex_);
  runEnded_ = true;
  return ok;
}

void App::stop() {
  {
    std::lock_guard lock(phaseMutex_);
    if (stopAsked_) return;
    stopAsked_ = true;
    if (!runEntered_ || runEnded_) return;
  }
  // run() has begun: wait until its loop is up (or it has ended), then close the socket once.
  while (!server_.is_running()) {
    {
      std::lock_guard lock(phaseMutex_);
      if (runEnded_) return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server_.stop();
}

void App::authenticate(Ctx& ctx, const http::Guard& guard) {
  std::string auth = ctx.req.get_header_value("Authorization");
  if (auth.rfind("Bearer ", 0) != 0 || auth.size() <= 7) http::fail(401, "Authentication required");
  auto resolved = accounts::resolveToken(ctx.db, ctx.now(), auth.substr(7));
  switch (resolved.state) {
    case accounts::TokenState::Unknown: http::fail(401, "Invalid access token");
    case accounts::TokenState::Expired: http::fail(401, "Session expired, please sign in again");
    case accounts::TokenState::Disabled: http::fail(401, "This account is disabled");
    case accounts::TokenState::Valid: break;
  }
  http::Caller& caller = ctx.caller.emplace(std::move(resolved.caller));

  std::string branch = ctx.req.get_header_value("X-Branch-Id");
  if (!branch.empty()) {
    bool mine = false;
    if (!caller.businessId.empty()) {
      auto s = ctx.db.query("SELECT 1 FROM branches WHERE id = ? AND business_id = ?", branch, caller.businessId);
      mine = s.step();
    }
    if (!mine) http::fail(403, "You do not have access to this branch");
    caller.branchId = branch;
  }

  switch (guard.access) {
    case http::Access::Business:
      if (caller.businessId.empty()) http::fail(403, "This needs a business account");
      if (caller.isProjectClient()) http::fail(403, "This is not part of the client portal");
      break;
    case http::Access::Platform:
      if (!caller.isPlatform()) http::fail(403, "This is for platform staff only");
      break;
    case http::Access::ProjectClient:
      if (!caller.isProjectClient() || caller.clientId.empty()) http::fail(403, "This is for the client portal only");
      break;
    default: break;
  }
  // The business's own module codes come first: no role opens a feature its business type lacks.
  if (!guard.module.empty()) {
    auto s = ctx.db.query("SELECT 1 FROM businesses b, json_each(b.permission_codes) c WHERE b.id = ? AND c.value = ?",
                          caller.businessId, guard.module);
    if (!s.step()) http::fail(403, "This feature is not available for your business type");
  }
  if (!guard.anyOf.empty() && !caller.holdsAny(guard.anyOf)) {
    http::fail(403, "You do not have permission to do this");
  }
}

http::BodyRules App::bodyRules(const http::Route& route) const {
  const Settings& s = svc_.settings;
  http::BodyRules rules;
  rules.maxJsonBytes = route.guard.maxBodyBytes ? route.guard.maxBodyBytes : s.maxJsonBytes;
  rules.takesFile = route.guard.file != http::Guard::File::None;
  rules.maxFileBytes = route.guard.file == http::Guard::File::Apk ? s.maxApkBytes : s.maxUploadBytes;
  rules.incomingDir = http::incomingUploadsDir(s.uploadsDir);
  return rules;
}

void App::refuseBody(const httplib::Request& req, httplib::Response& res, const http::Route* route,
                     const http::BodyRefusal& refusal) {
  res.status = refusal.status;
  res.set_header("Connection", "close");
  res.set_content(http::dumpJson({{"message", refusal.message}}), "application/json");
  http::Listener::closeAfterAnswer();
  if (isApiPath(req.path)) {
    auto lease = svc_.db.acquire();
    platform::recordFailure(svc_, *lease, req, std::nullopt, refusal.status, refusal.message, {}, route);
    failureLogged = true;
  }
}

void App::handle(const httplib::Request& req, httplib::Response& res) {
  http::Listener::markRouted();
  setCors(res);
  if (req.method == "OPTIONS") {
    res.status = 204;
    return;
  }
  serve(req, res, router_.find(routingMethod(req), req.path), std::nullopt);
}

void App::handleWithBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
  http::Listener::markRouted();
  setCors(res);
  auto match = router_.find(req.method, req.path);
  if (!match.route) {
    // Answered without reading the body, which then must not be taken for the next request.
    if (http::declaresBody(req)) {
      res.set_header("Connection", "close");
      http::Listener::closeAfterAnswer();
    }
    serve(req, res, std::move(match), std::nullopt);
    return;
  }
  const http::Route& route = *match.route;
  if (route.guard.file != http::Guard::File::None && route.guard.access != http::Access::Public) {
    // A file goes to disk as it comes: only for a caller the route admits.
    auto lease = svc_.db.acquire();
    Ctx probe(req, svc_, *lease);
    try {
      authenticate(probe, route.guard);
    } catch (const ApiError& e) {
      refuseBody(req, res, &route, {e.status, e.message});
      return;
    }
  }
  std::string body;
  std::optional<http::ReceivedFile> file;
  if (auto refusal = http::readBody(req, reader, bodyRules(route), body, file)) {
    refuseBody(req, res, match.route, *refusal);
    return;
  }
  // httplib hands handlers the request it owns as const; the body read here belongs in it, where the
  // handlers and the logs read it, and a form's fields among its parameters as httplib itself would.
  auto& own = const_cast<httplib::Request&>(req);
  own.body = std::move(body);
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
    httplib::detail::parse_query_text(own.body, own.params);
  }
  serve(req, res, std::move(match), std::move(file));
}

void App::serve(const httplib::Request& req, httplib::Response& res, http::Router::Match match,
                std::optional<http::ReceivedFile> file) {
  const bool api = isApiPath(req.path);
  if (!match.route) {
    if (routingMethod(req) == "GET" && !api && web_) {
      if (auto file = web_->answer(req)) {
        write(req, res, std::move(*file));
        return;
      }
    }
    Reply r;
    if (!match.allowedMethods.empty()) {
      std::string allow;
      for (const auto& m : match.allowedMethods) allow += (allow.empty() ? "" : ", ") + m;
      res.set_header("Allow", allow);
      r = http::message(405, "Method " + req.method + " is not allowed on " + req.path);
    } else {
      r = http::message(404, "Not found: " + req.method + " " + req.path);
    }
    if (api) {
      auto lease = svc_.db.acquire();
      platform::recordFailure(svc_, *lease, req, std::nullopt, r.status, answerMessage(r.body), {},
                              router_.shapeOf(req.path));
      failureLogged = true;
    }
    write(req, res, std::move(r));
    return;
  }

  auto lease = svc_.db.acquire();
  Ctx ctx(req, svc_, *lease);
  ctx.params = std::move(match.params);
  ctx.file = std::move(file);
  Reply out;
  std::string stackTrace;
  try {
    if (match.route->guard.access != http::Access::Public) authenticate(ctx, match.route->guard);
    out = match.route->handler(ctx);
  } catch (const ApiError& e) {
    if (e.retryAfterSeconds > 0) {
      out = http::jsonReply(e.status, {{"message", e.message}, {"retryAfter", e.retryAfterSeconds}});
      out.headers.emplace_back("Retry-After", std::to_string(e.retryAfterSeconds));
    } else {
      out = http::message(e.status, e.message);
    }
  } catch (const store::DbError& e) {
    if (e.isConstraint()) {
      out = http::message(409, "This conflicts with an existing record");
    } else {
      svc_.log(std::string("error: database: ") + e.what());
      out = http::message(500, "Internal server error");
      stackTrace = std::string("database: ") + e.what();
    }
  } catch (const nlohmann::json::exception& e) {
    out = http::message(400, std::string("Invalid request body: ") + e.what());
  } catch (const std::exception& e) {
    svc_.log(std::string("error: ") + e.what());
    out = http::message(500, "Internal server error");
    stackTrace = e.what();
  } catch (...) {
    svc_.log("error: a handler threw something that is not an exception");
    out = http::message(500, "Internal server error");
    stackTrace = "a handler threw something that is not an exception";
  }
  if (out.status >= 400) {
    if (api) {
      platform::recordFailure(svc_, *lease, req, ctx.caller, out.status, answerMessage(out.body), stackTrace,
                              match.route);
      failureLogged = true;
    }
  } else {
    platform::recordRequest(ctx, *match.route, out);
    if (api && !out.stream) http::signPrivateLinks(ctx, out);
  }
  // A HEAD answer is the GET answer's head: an event stream is not opened for it.
  if (req.method == "HEAD") out.stream = nullptr;
  write(req, res, std::move(out));
}

}  // namespace tolvaro
