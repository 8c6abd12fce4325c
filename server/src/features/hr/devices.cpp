// Fingerprint devices of the business, their staff mappings and the pulling of their punch logs:
//   GET    /admin/fingerprint-devices                     id, ip, port, deviceModel, serialNumber, isActive, lastSyncAt
//   POST   /admin/fingerprint-devices                     {ip, port?, deviceModel?, serialNumber?, adminPassword?}
//   PATCH  /admin/fingerprint-devices/{id}                the same keys, or {isActive}; an empty password keeps the stored one
//   DELETE /admin/fingerprint-devices/{id}                with its mappings and punch log
//   POST   /admin/fingerprint-devices/test-connection/raw {ip, port, password?} -> {ok, message}
//   POST   /admin/fingerprint-devices/{id}/test-connection           -> {ok, message}
//   GET    /admin/fingerprint-devices/{id}/users          the machine's enrolled users {userId, name}
//   POST   /admin/fingerprint-devices/{id}/sync           -> {pulled, newPunches, attendanceWritten, errors}
//   GET    /admin/fingerprint-devices/{id}/mappings, POST {machineUserId, staffId}, DELETE /{id}/mappings/{mappingId}
//
// Every address must be a private or loopback IPv4 address and the port 1-65535 (422), before anything
// would reach it. Sync logs each punch of a mapped user once; the first punch of a day sets the clock-in,
// the last later one the clock-out. Punches of unmapped users are reported in errors and not logged, so
// that a later sync takes them once the user is mapped.
#include "features/hr/devices.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/hr/attendance.hpp"
#include "features/hr/hr.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"
#include "resources/engine.hpp"

namespace tolvaro {

namespace hr {

using nlohmann::json;

namespace {

// Used by readPort when the port is missing or null, and as the starting value of a Device.
constexpr int kDefaultPort = 4370;
// 64 MiB, or 67,108,864 bytes. A larger file is not read at all and counts as a device that did
// not answer.
constexpr uintmax_t kMaxDeviceFile = 64u << 20;

// A simulated machine: its file in the devices folder.
class FileDevice final : public AttendanceDevice {
public:
  FileDevice(std::string dir, std::string ip, int port, std::string password)
      : label_(ip + ":" + std::to_string(port)), password_(std::move(password)) {
    if (dir.empty()) return;
    std::error_code ec;
    const auto path = std::filesystem::path(dir) / (label_ + ".json");
    // The error_code overload reports a missing file through ec and does not throw, so an absent
    // device ends as "not answered".
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxDeviceFile) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    answered_ = true;
    // With exceptions turned off, broken JSON gives a discarded value. That value is not an
    // object, so the next line covers both bad syntax and a wrong top-level type.
    data_ = json::parse(text.str(), nullptr, false);
    readable_ = data_.is_object();
  }

  // The checks run from the outside in, since the password can only be looked up in readable data.
  // The third value is `reached`: it is true for an unreadable answer although ok is false, which
  // lets syncDevice report that case in its errors and not fail.
  DeviceCheck test() override {
    if (!answered_) return {false, "No device answered at " + label_};
    if (!readable_) return {false, "The device at " + label_ + " sent an unreadable answer", true};
    if (!passwordAccepted()) return {false, "The device refused the password"};
    return {true,
            "Connected to " + label_ + ": " + std::to_string(count("users")) + " users, " +
                std::to_string(count("punches")) + " punches",
            true};
  }

  // A bad entry costs only itself: it is skipped with a message that gives its position, counted
  // from 1. A missing or non-text name becomes an empty string, and the user is still returned.
  std::vector<DeviceUser> users(std::vector<std::string>& errors) override {
    std::vector<DeviceUser> out;
    if (!readable_) {
      errors.push_back("The device at " + label_ + " sent an unreadable answer");
      return out;
    }
    size_t i = 0;
    for (const auto& u : list("users")) {
      ++i;
      std::string id = idOf(u);
      if (id.empty()) {
        errors.push_back("Device user entry " + std::to_string(i) + " is unreadable");
        continue;
      }
      out.push_back({id, u.contains("name") && u["name"].is_string() ? u["name"].get<std::string>() : std::string()});
    }
    return out;
  }

  // Checks only that the time is text and passes it on as it stands. syncDevice parses it with
  // punchTime, and the same text goes into the punch log.
  std::vector<DevicePunch> punches(std::vector<std::string>& errors) override {
    std::vector<DevicePunch> out;
    if (!readable_) {
      errors.push_back("The device at " + label_ + " sent an unreadable answer");
      return out;
    }
    size_t i = 0;
    for (const auto& p : list("punches")) {
      ++i;
      std::string id = idOf(p);
      if (id.empty() || !p.contains("time") || !p["time"].is_string()) {
        errors.push_back("Punch entry " + std::to_string(i) + " is unreadable");
        continue;
      }
      out.push_back({id, p["time"].get<std::string>()});
    }
    return out;
  }

private:
  // A device file without a password, or with an empty or non-text one, accepts whatever was
  // given. Otherwise the match must be exact.
  bool passwordAccepted() const {
    auto it = data_.find("password");
    if (it == data_.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return true;
    return it->get_ref<const std::string&>() == password_;
  }
  // Returns a reference, so the fallback has to be static to outlive the call. A missing key or a
  // value that is not an array reads as an empty list.
  const json& list(const char* key) const {
    static const json empty = json::array();
    auto it = data_.find(key);
    return it != data_.end() && it->is_array() ? *it : empty;
  }
  size_t count(const char* key) const { return list(key).size(); }
  // Brings both spellings of an id to text, so the number 7 and the string "7" are the same
  // machine user. Empty text, or text over 32 bytes, gives an empty id, which the callers report
  // as unreadable. addMapping applies the same limit of 32.
  static std::string idOf(const json& entry) {
    if (!entry.is_object() || !entry.contains("userId")) return {};
    const json& v = entry["userId"];
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_string() && !v.get_ref<const std::string&>().empty() && v.get_ref<const std::string&>().size() <= 32)
      return v.get<std::string>();
    return {};
  }

  std::string label_, password_;
  bool answered_ = false, readable_ = false;
  json data_;
};

}  // namespace

// The one place that picks the driver; callers see only the AttendanceDevice interface. It does
// not check the address itself, so callers must do that first, through readIp or reach.
std::unique_ptr<AttendanceDevice> openDevice(const std::string& devicesDir, const std::string& ip, int port,
                                             const std::string& password) {
  return std::make_unique<FileDevice>(devicesDir, ip, port, password);
}

namespace {

using http::Ctx;
using http::fail;
using http::Reply;

// Trims before checking, so the value that is checked is also the one that is stored and used to
// open the device.
std::string readIp(const json& v) {
  const std::string ip = http::trim(http::textValue(v, "ip"));
  if (ip.empty()) fail(422, "ip is required");
  if (!isPrivateIpv4(ip)) fail(422, "ip must be a private or loopback IPv4 address (10.x, 172.16-31.x, 192.168.x, 127.x)");
  return ip;
}

// Missing or null gives the default, a non-number is a 400, and a number that cannot be a port is
// a 422. JSON may carry a whole number as 4370.0, which passes, while 80.5 does not.
int readPort(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return kDefaultPort;
  if (!it->is_number()) fail(400, std::string(key) + " must be a number");
  const double d = it->get<double>();
  // The range has to be checked before the cast below, because converting a double that does not
  // fit an int is undefined.
  if (d != std::floor(d) || d < 1 || d > 65535) fail(422, std::string(key) + " must be a whole number from 1 to 65535");
  return static_cast<int>(d);
}

// Treats blank text like an absent value, so optional columns hold either real text or NULL, not
// an empty string.
std::optional<std::string> nonBlankText(const json& o, const char* key) {
  auto v = http::optString(o, key);
  if (!v) return std::nullopt;
  std::string t = http::trim(*v);
  return t.empty() ? std::nullopt : std::optional(t);
}

// A device as the handlers work with it. The password is held in its opened form here and is
// sealed again only when saveDevice writes it. The order of the members matters, because
// loadDevice fills them by position.
struct Device {
  std::string id, ip;
  int port = kDefaultPort;
  std::optional<std::string> model, serial, password, lastSyncAt;
  bool active = true;
};

// A device's admin password as stored: sealed under the server's key (core/secrets.hpp).
std::optional<std::string> sealedPassword(Services& svc, const std::optional<std::string>& password) {
  if (!password) return std::nullopt;
  return svc.secrets.seal(*password);
}

// Looks up by id and business, so a device of another business is a 404. The query sits in its own
// block so that its statement is finished before the update further down writes to the same table.
Device loadDevice(Ctx& ctx, const std::string& businessId, const std::string& id) {
  Device d;
  std::optional<std::string> stored;
  {
    auto s = ctx.db.query("SELECT id, ip, port, device_model, serial_number, admin_password, is_active, last_sync_at"
                          " FROM fingerprint_devices WHERE id = ? AND business_id = ?",
                          id, businessId);
    if (!s.step()) fail(404, "Device not found");
    auto opt = [&s](int col) { return s.isNull(col) ? std::nullopt : std::optional<std::string>(s.text(col)); };
    // Filled in the order of the struct, not of the query: last_sync_at (column 7) comes before
    // is_active (column 6), and the password stays empty until the stored value has been opened.
    d = {s.text(0), s.text(1), static_cast<int>(s.i64(2)), opt(3), opt(4), std::nullopt, opt(7), s.i64(6) != 0};
    stored = opt(5);
  }
  if (stored) {
    d.password = ctx.svc.secrets.open(*stored);
    if (!d.password) {
      // Stored before passwords were sealed: sealed now, on first use.
      d.password = stored;
      ctx.db.query("UPDATE fingerprint_devices SET admin_password = ? WHERE id = ? AND business_id = ?",
                   sealedPassword(ctx.svc, stored), d.id, businessId)
          .run();
    }
  }
  return d;
}

// The shape for every device answer. The password is left out on purpose of the client: it can be
// set but is not sent back.
json deviceJson(const Device& d) {
  auto text = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  return {{"id", d.id},         {"ip", d.ip},         {"port", d.port},
          {"deviceModel", text(d.model)}, {"serialNumber", text(d.serial)}, {"isActive", d.active},
          {"lastSyncAt", text(d.lastSyncAt)}};
}

// Opens a stored device; the raw test goes to openDevice directly because readIp and readPort have
// just checked its input. A device without a password is opened with an empty one.
std::unique_ptr<AttendanceDevice> reach(const Ctx& ctx, const Device& d) {
  // Stored addresses passed the check when saved; a driver would still refuse anything else.
  if (!isPrivateIpv4(d.ip) || d.port < 1 || d.port > 65535) fail(422, "The device address is not a private IPv4 address");
  return openDevice(ctx.svc.settings.devicesDir, d.ip, d.port, d.password.value_or(""));
}

Reply listDevices(Ctx& ctx) {
  json out = json::array();
  auto s = ctx.db.query("SELECT id FROM fingerprint_devices WHERE business_id = ? ORDER BY created_at, id", businessOf(ctx));
  // The ids are collected first because loadDevice runs queries of its own and may update the
  // table this statement is reading.
  std::vector<std::string> ids;
  while (s.step()) ids.push_back(s.text(0));
  for (const auto& id : ids) out.push_back(deviceJson(loadDevice(ctx, ctx.user().businessId, id)));
  return http::ok(out);
}

// Ignores the row with the device's own id, so an update that keeps its address passes. A new
// device's fresh id matches no row, so the same query serves both cases. It runs in the caller's
// transaction, together with the save it protects.
void checkAddressFree(store::Connection& db, const std::string& businessId, const Device& d) {
  if (db.query("SELECT 1 FROM fingerprint_devices WHERE business_id = ? AND ip = ? AND port = ? AND id <> ?", businessId,
               d.ip, d.port, d.id)
          .step())
    fail(409, "A device at " + d.ip + ":" + std::to_string(d.port) + " is already added");
}

// Writes the whole device, so for an update d must come from loadDevice with the changes laid over
// it; a field left empty would be stored as NULL. The password is sealed again on each save.
// created_at is set only on insert, and last_sync_at is left to syncDevice.
void saveDevice(Ctx& ctx, const std::string& businessId, const Device& d, bool isNew) {
  if (isNew) {
    ctx.db.query("INSERT INTO fingerprint_devices(id, business_id, ip, port, device_model, serial_number, admin_password,"
                 " is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 d.id, businessId, d.ip, d.port, d.model, d.serial, sealedPassword(ctx.svc, d.password), d.active,
                 isoTime(ctx.now()))
        .run();
  } else {
    ctx.db.query("UPDATE fingerprint_devices SET ip = ?, port = ?, device_model = ?, serial_number = ?, admin_password = ?,"
                 " is_active = ? WHERE id = ? AND business_id = ?",
                 d.ip, d.port, d.model, d.serial, sealedPassword(ctx.svc, d.password), d.active, d.id, businessId)
        .run();
  }
}

Reply createDevice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  Device d;
  d.id = resources::newId(ctx.now());
  if (!b.contains("ip") || b["ip"].is_null()) fail(422, "ip is required");
  d.ip = readIp(b["ip"]);
  d.port = readPort(b, "port");
  d.model = nonBlankText(b, "deviceModel");
  d.serial = nonBlankText(b, "serialNumber");
  d.password = nonBlankText(b, "adminPassword");
  d.active = http::optBool(b, "isActive", true);
  // Opened only once the body has been read and checked, so a bad request fails without starting a
  // transaction.
  store::Transaction tx(ctx.db);
  checkAddressFree(ctx.db, businessId, d);
  saveDevice(ctx, businessId, d, true);
  tx.commit();
  return http::created(deviceJson(d), "Device added");
}

// Loads the stored device, lays the keys that were sent over it and saves the result, all in one
// transaction, so the address check and the write see the same state.
Reply updateDevice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  Device d = loadDevice(ctx, businessId, ctx.param("id"));
  if (b.contains("ip")) {
    if (b["ip"].is_null()) fail(422, "ip is required");
    d.ip = readIp(b["ip"]);
  }
  // A port sent as null goes back to the default 4370; leaving the key out keeps the stored port.
  if (b.contains("port")) d.port = readPort(b, "port");
  // The key decides here: a blank or null model clears the stored one, and so does the serial
  // number below. The password differs, since a blank one changes nothing.
  if (b.contains("deviceModel")) d.model = nonBlankText(b, "deviceModel");
  if (b.contains("serialNumber")) d.serial = nonBlankText(b, "serialNumber");
  if (auto pw = nonBlankText(b, "adminPassword")) d.password = pw;
  d.active = http::optBool(b, "isActive", d.active);
  checkAddressFree(ctx.db, businessId, d);
  saveDevice(ctx, businessId, d, false);
  tx.commit();
  return http::ok(deviceJson(d), "Device updated");
}

Reply deleteDevice(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  // Named by its address, as the devices page shows it.
  if (!keepRemovedLabels(ctx,
                         ctx.db.query("DELETE FROM fingerprint_devices WHERE id = ? AND business_id = ? "
                                      "RETURNING ip || ':' || port",
                                      ctx.param("id"), businessOf(ctx)),
                         {"name"}))
    fail(404, "Device not found");
  tx.commit();
  return http::ok(nullptr, "Device deleted");
}

json checkJson(const DeviceCheck& c) { return {{"ok", c.ok}, {"message", c.message}}; }

// Tries an address before it is saved, so everything comes from the body. A failed connection is
// still a normal answer with ok false; only bad input is an error status.
Reply testRaw(Ctx& ctx) {
  businessOf(ctx);
  const json& b = ctx.object();
  if (!b.contains("ip") || b["ip"].is_null()) fail(422, "ip is required");
  const std::string ip = readIp(b["ip"]);
  const int port = readPort(b, "port");
  const std::string password = nonBlankText(b, "password").value_or("");
  return http::ok(checkJson(openDevice(ctx.svc.settings.devicesDir, ip, port, password)->test()));
}

Reply testStored(Ctx& ctx) {
  const Device d = loadDevice(ctx, businessOf(ctx), ctx.param("id"));
  return http::ok(checkJson(reach(ctx, d)->test()));
}

Reply deviceUsers(Ctx& ctx) {
  const Device d = loadDevice(ctx, businessOf(ctx), ctx.param("id"));
  auto machine = reach(ctx, d);
  const DeviceCheck check = machine->test();
  // Stricter than syncDevice: an unreadable answer fails here too, since there would be no users
  // to show. The list below simply leaves out single unreadable entries.
  if (!check.ok) fail(422, check.message);
  std::vector<std::string> errors;
  json out = json::array();
  for (const auto& u : machine->users(errors)) out.push_back({{"userId", u.userId}, {"name", u.name}});
  return http::ok(out);
}

// "YYYY-MM-DD HH:MM[:SS]" (or with "T"): the local day and the second of that day.
std::optional<std::pair<int64_t, int64_t>> punchTime(const std::string& t) {
  // The length is tested first, so the fixed positions used below exist: the date in 0-9, the
  // separator at 10 and HH:MM in 11-15.
  if (t.size() < 16 || (t[10] != ' ' && t[10] != 'T')) return std::nullopt;
  auto day = dayNumber(t.substr(0, 10));
  if (!day || !http::isClockTime(t.substr(11, 5))) return std::nullopt;
  // Example: 08:30:15 gives 8 * 60 + 30 = 510 minutes, so 30600 seconds, and 30615 once the
  // seconds are added below.
  int64_t seconds = clockMinutes(t.substr(11, 5)) * 60;
  if (t.size() > 16) {
    // Anything after the minutes must be exactly ":SS" with 00-59, so a fraction or a time zone
    // suffix makes the whole time unreadable.
    if (t.size() != 19 || t[16] != ':' || !std::isdigit(static_cast<unsigned char>(t[17])) ||
        !std::isdigit(static_cast<unsigned char>(t[18])) || t[17] > '5')
      return std::nullopt;
    seconds += (t[17] - '0') * 10 + (t[18] - '0');
  }
  return std::pair{*day, seconds};
}

// Reads everything from the machine first, then logs the new punches and gathers them by employee
// and day, and last widens the attendance records of those days. All writes after the device is
// loaded share one transaction, so a failed sync does not leave punches logged without their
// attendance, which a later sync would skip as already known.
Reply syncDevice(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const Device d = loadDevice(ctx, businessId, ctx.param("id"));
  if (!d.active) fail(409, "The device is inactive; activate it to sync");
  auto machine = reach(ctx, d);
  const DeviceCheck check = machine->test();
  std::vector<std::string> errors;
  // A machine that answered with something unreadable is reported in errors; one that did not answer, or
  // refused the password, fails the sync.
  if (!check.reached) fail(422, check.message);
  // For an unreadable machine this is an empty list plus one error; the sync then completes with
  // nothing pulled.
  const std::vector<DevicePunch> punches = machine->punches(errors);
  // Serves only the messages about unmapped users. It is skipped when the check failed, because
  // users() would then repeat the unreadable error that punches() has already added.
  std::map<std::string, std::string> names;
  if (check.ok)
    for (const auto& u : machine->users(errors)) names[u.userId] = u.name;

  const BusinessTime bt = businessTime(ctx.db, businessId, ctx.now());
  int64_t newPunches = 0, written = 0;
  store::Transaction tx(ctx.db);
  std::map<std::string, std::string> mapped;  // machine user -> employee
  {
    auto s = ctx.db.query("SELECT machine_user_id, user_id FROM device_mappings WHERE device_id = ?", d.id);
    while (s.step()) mapped[s.text(0)] = s.text(1);
  }
  std::map<std::string, int64_t> unmapped;
  // Two machine users of one device may be mapped to the same employee; their punches meet under
  // one key and form a single day.
  std::map<std::pair<std::string, int64_t>, std::vector<int64_t>> touched;  // (employee, day) -> new punches
  size_t index = 0;
  for (const auto& p : punches) {
    ++index;
    auto when = punchTime(p.time);
    if (!when) {
      errors.push_back("Punch entry " + std::to_string(index) + " has an unreadable time \"" + p.time.substr(0, 40) + "\"");
      continue;
    }
    auto m = mapped.find(p.userId);
    if (m == mapped.end()) {
      ++unmapped[p.userId];
      continue;
    }
    // A punch already in the log changes no row, so run() gives 0 and the punch is dropped.
    // Repeating a sync therefore counts nothing twice, and a day without new punches is not
    // touched, even if its record was edited since.
    if (ctx.db.query("INSERT INTO device_punches(device_id, machine_user_id, punched_at) VALUES (?, ?, ?)"
                     " ON CONFLICT DO NOTHING",
                     d.id, p.userId, p.time)
            .run() == 0)
      continue;
    ++newPunches;
    // Start of the local day in UTC milliseconds plus the seconds of the punch: 30615 seconds add
    // 30,615,000.
    const int64_t utc = bt.at(when->first, 0) + when->second * 1000;
    touched[{m->second, when->first}].push_back(utc);
  }
  const std::string at = isoTime(ctx.now());
  for (auto& [key, times] : touched) {
    const std::string date = reports::dayText(key.second);
    // These stay empty when the day has no record. A record can also exist without a clock-in, and
    // its times are then taken from the punches alone.
    std::optional<std::string> id, in, out;
    {
      auto s = ctx.db.query("SELECT id, clock_in, clock_out FROM attendance_records WHERE user_id = ? AND date = ?", key.first, date);
      if (s.step()) {
        id = s.text(0);
        if (!s.isNull(1)) in = s.text(1);
        if (!s.isNull(2)) out = s.text(2);
      }
    }
    // The stored times compete with the new ones, so a sync can only widen a day. With 08:00 to
    // 17:00 stored, a punch at 12:00 changes nothing, while one at 07:50 moves the clock-in.
    if (in) times.push_back(reports::parseIsoMs(*in));
    if (out) times.push_back(reports::parseIsoMs(*out));
    // The list is never empty, because a key enters `touched` together with its first punch;
    // taking the minimum and maximum is therefore valid.
    const int64_t first = *std::min_element(times.begin(), times.end());
    const int64_t last = *std::max_element(times.begin(), times.end());
    const std::string newIn = isoTime(first);
    // A single punch, or several at the same moment, gives a clock-in only. The day stays open
    // until a later punch arrives, perhaps in another sync.
    const std::optional<std::string> newOut = last > first ? std::optional(isoTime(last)) : std::nullopt;
    if (!id) {
      ctx.db.query("INSERT INTO attendance_records(id, business_id, user_id, date, clock_in, clock_out, source, created_at,"
                   " updated_at) VALUES (?, ?, ?, ?, ?, ?, 'device', ?, ?)",
                   resources::newId(ctx.now()), businessId, key.first, date, newIn, newOut, at, at)
          .run();
      ++written;
    } else if (in != newIn || out != newOut) {
      // Reached only when a time really changed, so attendanceWritten counts changed records and
      // not visited ones. The source column keeps its value: a day begun with the employee's own
      // clock stays 'clock'.
      ctx.db
          .query(
              "UPDATE attendance_records SET clock_in = ?, clock_out = ?, updated_at = ? WHERE id = ? AND business_id "
              "= ?",
              newIn, newOut, at, *id, businessId)
          .run();
      ++written;
    }
  }
  // One message per machine user, not per punch, with the name added when the machine supplied
  // one: "Machine user #7 (Ann) is not mapped to a staff member: 3 punches skipped".
  for (const auto& [machineUser, count] : unmapped) {
    auto name = names.find(machineUser);
    errors.push_back("Machine user #" + machineUser +
                     (name != names.end() && !name->second.empty() ? " (" + name->second + ")" : std::string()) +
                     " is not mapped to a staff member: " + std::to_string(count) + " punch" + (count == 1 ? "" : "es") +
                     " skipped");
  }
  // Stamped even when errors were collected, since the sync itself completed. It commits together
  // with the punches, so the time does not move without them.
  ctx.db.query("UPDATE fingerprint_devices SET last_sync_at = ? WHERE id = ? AND business_id = ?", at, d.id, businessId)
      .run();
  tx.commit();
  return http::ok(json{{"pulled", punches.size()},
                       {"newPunches", newPunches},
                       {"attendanceWritten", written},
                       {"errors", errors}},
                  "Sync complete");
}

// Reads columns by position, so it fits only rows of kMappingSelect; change the two together.
json mappingJson(const store::Stmt& s) {
  return {{"id", s.text(0)}, {"machineUserId", s.text(1)}, {"staffId", s.text(2)}, {"staffName", s.text(3)}, {"staffEmail", s.text(4)}};
}

// The shared head of the mapping queries; each caller adds its own WHERE. The inner join returns a
// mapping only while its user exists.
const std::string kMappingSelect =
    "SELECT m.id, m.machine_user_id, m.user_id, u.name, u.email FROM device_mappings m JOIN users u ON u.id = m.user_id";

Reply listMappings(Ctx& ctx) {
  const Device d = loadDevice(ctx, businessOf(ctx), ctx.param("id"));
  json out = json::array();
  // Sorting by length first puts numeric ids, which are stored as text, in number order: "9" comes
  // before "10".
  auto s = ctx.db.query(kMappingSelect + " WHERE m.device_id = ? ORDER BY length(m.machine_user_id), m.machine_user_id", d.id);
  while (s.step()) out.push_back(mappingJson(s));
  return http::ok(out);
}

Reply addMapping(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  std::string machineUser;
  // Accepts a number or text, as idOf does for the machine's own entries. Sync compares the ids as
  // text, so both sides must be written alike: 7 and "7" match, "007" does not.
  if (auto it = b.find("machineUserId"); it != b.end() && it->is_number_integer()) machineUser = std::to_string(it->get<int64_t>());
  else machineUser = http::trim(http::needString(b, "machineUserId"));
  if (machineUser.empty()) fail(422, "machineUserId is required");
  http::checkLength("machineUserId", machineUser, 32);
  const std::string staffId = http::needString(b, "staffId");
  store::Transaction tx(ctx.db);
  const Device d = loadDevice(ctx, businessId, ctx.param("id"));
  requireEmployee(ctx.db, businessId, staffId);
  // Only the machine user must be unique on the device. The same employee may be mapped from
  // several machine users, for instance with a second enrolment.
  if (ctx.db.query("SELECT 1 FROM device_mappings WHERE device_id = ? AND machine_user_id = ?", d.id, machineUser).step())
    fail(409, "Machine user #" + machineUser + " is already mapped on this device");
  const std::string id = resources::newId(ctx.now());
  ctx.db.query("INSERT INTO device_mappings(id, device_id, machine_user_id, user_id, created_at) VALUES (?, ?, ?, ?, ?)", id,
               d.id, machineUser, staffId, isoTime(ctx.now()))
      .run();
  // Read back through the join because the answer carries the employee's name and email, which the
  // request does not. The row is sure to be found: it was just inserted and its employee checked
  // above.
  auto s = ctx.db.query(kMappingSelect + " WHERE m.id = ?", id);
  s.step();
  json saved = mappingJson(s);
  tx.commit();
  return http::created(saved, "Mapping added");
}

// The labels are read before the delete, since the join needs the mapping row. Whether the mapping
// existed is decided by the delete's row count, not by that read.
Reply deleteMapping(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  const Device d = loadDevice(ctx, businessOf(ctx), ctx.param("id"));
  // Named by the employee it maps.
  keepRemovedLabels(ctx,
                    ctx.db.query("SELECT u.name, u.email FROM device_mappings m JOIN users u ON u.id = m.user_id "
                                 "WHERE m.id = ? AND m.device_id = ?",
                                 ctx.param("mappingId"), d.id),
                    {"name", "email"});
  // Tied to the device in the path, so a mapping id of another device deletes nothing and gets the
  // 404.
  if (ctx.db
          .query("DELETE FROM device_mappings WHERE id = ? AND device_id = "
                 "(SELECT id FROM fingerprint_devices WHERE id = ? AND business_id = ?)",
                 ctx.param("mappingId"), d.id, businessOf(ctx))
          .run() == 0)
    fail(404, "Mapping not found");
  tx.commit();
  return http::ok(nullptr, "Mapping removed");
}

}  // namespace

// All routes ask for the same permission. The two connection tests use a copy of the guard that
// differs only in changesRecords, so the flag does not reach the routes that write.
void registerDevices(Registry& reg) {
  const http::Guard devices{http::Access::Business, {"device_attendance"}};
  const std::string base = "/admin/fingerprint-devices";
  reg.route("GET", base, devices, listDevices);
  reg.route("POST", base, devices, createDevice);
  http::Guard probe = devices;  // a connection test changes no record
  probe.changesRecords = false;
  reg.route("POST", base + "/test-connection/raw", probe, testRaw);
  reg.route("PATCH", base + "/{id}", devices, updateDevice);
  reg.route("DELETE", base + "/{id}", devices, deleteDevice);
  reg.route("POST", base + "/{id}/test-connection", probe, testStored);
  reg.route("GET", base + "/{id}/users", devices, deviceUsers);
  reg.route("POST", base + "/{id}/sync", devices, syncDevice);
  reg.route("GET", base + "/{id}/mappings", devices, listMappings);
  reg.route("POST", base + "/{id}/mappings", devices, addMapping);
  reg.route("DELETE", base + "/{id}/mappings/{mappingId}", devices, deleteMapping);
}

}  // namespace hr

}  // namespace tolvaro
