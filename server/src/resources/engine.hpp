// The generic resource engine: plain collections answered without handler code.
//
// Register a collection from a feature's registration function:
//
//   reg.collection({
//       .name = "customers",               // storage key, unique across the server
//       .path = "/admin/customers",        // under /api/v1
//       .label = "Customer",               // used in messages: "Customer created", "Customer not found"
//       .scope = resources::Scope::Business,   // or Branch (lists and ids limited to the active branch),
//                                              // or Platform (the platform's own records)
//       .readCodes = {"manage_customers"},  // any one admits; owners hold every business code
//       .writeCodes = {"manage_customers"},
//       .searchFields = {"name", "phone", "email"},   // ?search= matches any of them (LIKE, case-insensitive)
//       .filters = {{"status"}, {"from", "createdAt", resources::Filter::Min},
//                   {"to", "createdAt", resources::Filter::Max}},
//       .sortFields = {"name", "createdAt"},          // ?sortBy=&sortOrder=asc|desc; default createdAt desc
//       .shape = resources::ListShape::Counted,       // {data, total}; Paged gives {data, pagination}
//       .fields = {{"name", resources::FieldType::String, true}},  // type checks; true = required
//                                                     // LongString: text up to http::kMaxLongText
//       .number = resources::NumberFormat{"customerNumber", "CUS-", 5},  // CUS-00001, per business
//       .statusActions = {{"approve", "Approved"}, {"reject", "Rejected"}},  // PATCH /{id}/approve ...
//       .statusValues = {"Open", "Closed"},           // PATCH /{id}/status {status}
//   });
//
// Every text of a document (values at any depth, and keys) may have at most http::kMaxText characters,
// a top-level field declared LongString at most http::kMaxLongText (422 "<field> must be at most N
// characters").
//
// Routes made: GET path (list: ?page from 1, ?limit, ?search, filters; empty and "all" values ignored),
// POST path, GET/PATCH/PUT/DELETE path/{id}, DELETE path/bulk {ids} (only the caller's own records;
// answers how many went), PATCH path/{id}/<action> and path/{id}/status. Records are JSON documents with
// id, branchId, createdAt and updatedAt added by the server; clients cannot set those.
//
// A computation the engine cannot express goes into `beforeWrite` (adjust or reject a document before
// it is saved) or into a custom handler beside the collection (reg.route), which may use the record
// functions of Engine (insert, find, update, remove) on the same storage.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "http/api.hpp"

namespace tolvaro::resources {

using nlohmann::json;

enum class Scope { Platform, Business, Branch };
enum class ListShape { Counted, Paged };
enum class FieldType { Any, String, LongString, Number, Boolean, Array, Object };

struct Field {
  std::string name;
  FieldType type = FieldType::String;
  bool required = false;
};

struct Filter {
  enum Kind { Equals, Min, Max, Boolean, Number };
  std::string param;
  std::string field;  // empty: same as param
  Kind kind = Equals;
};

struct NumberFormat {
  std::string field;   // e.g. "invoiceNumber"
  std::string prefix;  // e.g. "INV-"
  int width = 5;       // zero padding
};

struct StatusAction {
  std::string subPath;  // "approve"
  std::string value;    // "Approved"
};

struct Collection {
  std::string name;
  std::string path;
  std::string label = "Record";
  Scope scope = Scope::Business;
  std::vector<std::string> readCodes;
  std::vector<std::string> writeCodes;
  std::vector<std::string> searchFields;
  std::vector<Filter> filters;
  std::vector<std::string> sortFields;
  ListShape shape = ListShape::Counted;
  std::vector<Field> fields;
  std::optional<NumberFormat> number;
  std::vector<StatusAction> statusActions;
  std::vector<std::string> statusValues;
  std::string statusField = "status";
  int defaultLimit = 20;
  int maxLimit = 2000;
  // Runs before a create (before == nullptr) or a change is saved; may edit doc or fail().
  std::function<void(http::Ctx&, json& doc, const json* before)> beforeWrite;
};

// The business and branch a record belongs to.
struct Owner {
  std::string businessId;  // "" for platform records
  std::string branchId;
};

class Engine {
public:
  // Registers the collection's routes on the router.
  void add(http::Router& router, Collection c);
  const Collection* collection(const std::string& name) const;

  // Where the caller's records of this collection live (403 when the caller has no business).
  Owner ownerFor(const http::Ctx& ctx, const Collection& c) const;

  // Record functions for custom handlers and seeds. Documents come back with id, branchId, createdAt
  // and updatedAt set. `branchId` empty in find/update/remove means any branch of the business.
  json insert(store::Connection& db, const std::string& collection, const Owner& owner, json doc, int64_t nowMs);
  std::optional<json> find(store::Connection& db, const std::string& collection, const Owner& owner,
                           const std::string& id);
  bool replace(store::Connection& db, const std::string& collection, const Owner& owner, const std::string& id,
               const json& doc, int64_t nowMs);
  bool remove(store::Connection& db, const std::string& collection, const Owner& owner, const std::string& id);
  // remove, keeping the removed record in ctx.removed: the label that the activity log shows for the delete.
  bool removeWithLabel(http::Ctx& ctx, const std::string& collection, const Owner& owner, const std::string& id);

private:
  http::Reply list(http::Ctx& ctx, const Collection& c);
  http::Reply get(http::Ctx& ctx, const Collection& c);
  http::Reply create(http::Ctx& ctx, const Collection& c);
  http::Reply patch(http::Ctx& ctx, const Collection& c);
  http::Reply put(http::Ctx& ctx, const Collection& c);
  http::Reply del(http::Ctx& ctx, const Collection& c);
  http::Reply bulkDelete(http::Ctx& ctx, const Collection& c);
  http::Reply setStatus(http::Ctx& ctx, const Collection& c, const std::string& value);

  json prepareDoc(http::Ctx& ctx, const Collection& c, const json& body, bool requireAll) const;
  // How many records match: the kept count when nothing filters them, else counted once per change of
  // the collection's records in that business (or branch).
  int64_t countOf(store::Connection& db, const Collection& c, const Owner& owner, bool filtered,
                  const std::string& where, const std::string& bindKey, const std::function<void(store::Stmt&)>& bind);
  std::string nextNumber(store::Connection& db, const Collection& c, const Owner& owner);
  std::vector<std::unique_ptr<Collection>> collections_;
  struct KeptCount {
    int64_t changes;
    int64_t total;
  };
  std::mutex countsMutex_;
  std::unordered_map<std::string, KeptCount> counts_;  // by collection, owner and filter
};

// Record ids: 24 hex characters, time first.
std::string newId(int64_t nowMs);

}  // namespace tolvaro::resources
