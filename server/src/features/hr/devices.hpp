// Fingerprint attendance machines as the server sees them: one interface for a machine's connection
// test, its enrolled users and its punch log, and the stand-in that answers for it here.
//
// No machine is reachable from this server, and it never connects to an address someone typed. The
// stand-in reads simulated machines from the devices folder (--devices): one JSON file per machine,
// named "<ip>:<port>.json":
//   {"password": "...", "users": [{"userId": "1", "name": "..."}],
//    "punches": [{"userId": "1", "time": "YYYY-MM-DD HH:MM:SS"}]}
// A punch time is the machine's local wall time (the business's zone); an empty or missing password
// admits any. A driver for a real machine's protocol would implement AttendanceDevice behind the same
// address check (isPrivateIpv4, port 1-65535).
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace tolvaro::hr {

struct DeviceUser {
  std::string userId, name;
};
struct DevicePunch {
  std::string userId, time;  // time: "YYYY-MM-DD HH:MM:SS", local
};
struct DeviceCheck {
  bool ok = false;
  std::string message;
  // A machine answered at the address and did not refuse the password (its answer may still be unreadable).
  bool reached = false;
};

class AttendanceDevice {
public:
  virtual ~AttendanceDevice() = default;
  // Reaches the machine and signs in with the password.
  virtual DeviceCheck test() = 0;
  // Enrolled users; errors (a damaged entry) are appended to `errors`.
  virtual std::vector<DeviceUser> users(std::vector<std::string>& errors) = 0;
  // The whole punch log; unreadable entries are appended to `errors`.
  virtual std::vector<DevicePunch> punches(std::vector<std::string>& errors) = 0;
};

// The stand-in for the machine at ip:port, read from `devicesDir`. The address must already have passed
// the private-address check.
std::unique_ptr<AttendanceDevice> openDevice(const std::string& devicesDir, const std::string& ip, int port,
                                             const std::string& password);

}  // namespace tolvaro::hr
