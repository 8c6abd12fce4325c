// Inside the document channel: paths, field values of writes, queries and change delivery.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "features/documents/channel.hpp"

namespace tolvaro::documents {

// A checked path: segments joined by single slashes, none empty, no control characters.
struct Path {
  std::string path;
  std::vector<std::string> segments;
  bool document = false;  // an even number of segments
};
std::optional<Path> parsePath(const std::string& text);
std::string lastSegment(const std::string& path);
std::string parentOf(const std::string& path);
std::string topCollection(const std::string& path);

// Writes carry {"__op": "serverTime"}, {"__op": "arrayUnion", "values": [...]} and
// {"__op": "arrayRemove", "values": [...]} in place of values; these resolve them against what was stored.
// A set stores `data` alone, or with `merge` deep-merged into `before`.
nlohmann::json resolveSet(const nlohmann::json* before, const nlohmann::json& data, bool merge, int64_t now);
// An update replaces each dotted field path of `data` in `before` ("reactions.x" sets x inside reactions).
// Throws http::ApiError 422 for an empty field path segment.
nlohmann::json resolveUpdate(const nlohmann::json& before, const nlohmann::json& data, int64_t now);

struct Filter {
  std::string field;
  bool arrayContains = false;  // otherwise "=="
  nlohmann::json value;
};
struct Query {
  std::vector<Filter> where;
  std::string orderBy;  // empty: by id
  bool descending = false;
  std::optional<size_t> limit;
};
// Reads {where: [{field, op, value}], orderBy: {field, direction}, limit}; 422 when malformed.
Query parseQuery(const nlohmann::json& body);
// The value at a dotted field path, or null when absent.
const nlohmann::json* fieldAt(const nlohmann::json& data, const std::string& fieldPath);
bool matches(const nlohmann::json& data, const Query& query);
// Filters, sorts (by the order field, then id) and cuts the documents as the query says.
std::vector<Document> runQuery(std::vector<Document> documents, const Query& query);

// Reads documents of one scope for the rules.
class ScopedReader : public Reader {
public:
  ScopedReader(store::Connection& db, std::string scope) : db_(db), scope_(std::move(scope)) {}
  std::optional<nlohmann::json> get(const std::string& path) override;
  store::Connection* db() override { return &db_; }

private:
  store::Connection& db_;
  std::string scope_;
};

std::optional<Rules> rulesFor(const std::string& collection);
Identity identityOf(const http::Caller& caller);

// Plain storage, no rules and no delivery.
void store(store::Connection& db, const std::string& scope, const std::string& path, const nlohmann::json& data,
           int64_t now);
void erase(store::Connection& db, const std::string& scope, const std::string& path);
void eraseCollection(store::Connection& db, const std::string& scope, const std::string& collectionPath);

// A stored change: the document before and after (nullopt when absent), and the subcollections deleted
// with it.
struct Change {
  std::string scope, path;
  std::optional<nlohmann::json> before, after;
  std::vector<std::string> cleared;
};
// Sends the change to every open push stream whose identity may read the document before or after it.
void publish(Services& svc, store::Connection& db, const Change& change);

}  // namespace tolvaro::documents
