/*
 * Checks document paths, works out what a write stores and runs queries, all on values in memory
 * without touching the database. Writes enter through resolveSet or resolveUpdate, which both hand
 * values to resolveValue; it walks the JSON and lets resolveOp replace the __op objects. For
 * queries, parseQuery checks the request once, and runQuery then filters, sorts and cuts a list of
 * documents with the result. Bad paths make parsePath return nullopt and leave the error to its
 * caller, while the other checks throw a 422.
 */
#include "features/documents/model.hpp"

#include <algorithm>

#include "http/api.hpp"

namespace tolvaro::documents {

using http::fail;
using nlohmann::json;

namespace {

constexpr size_t kMaxPath = 1500;
constexpr size_t kMaxSegments = 20;

// Without the cast, bytes of UTF-8 text from 0x80 up would be negative where char is signed and
// would count as control characters.
bool hasControl(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// Keeps empty parts, so "a//b" gives "a", "" and "b" and callers can refuse it. Even empty text
// gives one part, which makes keys.back() valid in resolveUpdate.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

// {"__op": ...} of a write, or null when the value is plain.
const std::string* opName(const json& value) {
  if (!value.is_object()) return nullptr;
  auto it = value.find("__op");
  if (it == value.end() || !it->is_string()) return nullptr;
  const std::string& name = it->get_ref<const std::string&>();
  if (name != "serverTime" && name != "arrayUnion" && name != "arrayRemove") return nullptr;
  return &name;
}

// A stored value that is not an array counts as an empty list. arrayUnion searches the growing
// result, so adding [2, 3, 3] to [1, 2] gives [1, 2, 3]. arrayRemove drops every equal item:
// removing [1] from [1, 2, 1] gives [2].
json resolveOp(const std::string& name, const json& op, const json* previous, int64_t now) {
  if (name == "serverTime") return now;
  auto values = op.find("values");
  if (values == op.end() || !values->is_array()) fail(422, name + " needs a list of values");
  json out = previous && previous->is_array() ? *previous : json::array();
  if (name == "arrayUnion") {
    for (const auto& v : *values) {
      if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    }
    return out;
  }
  json kept = json::array();
  for (const auto& item : out) {
    if (std::find(values->begin(), values->end(), item) == values->end()) kept.push_back(item);
  }
  return kept;
}

// previous is the stored value at the same place, which the array ops need even when merge is off.
// Updating a to {"tags": arrayUnion [2]} where a holds {"tags": [1], "n": 5} gives {"tags": [1,
// 2]}: the list is extended, but n goes because nothing is merged. Items inside an array have no
// stored counterpart, so array ops there start from an empty list.
json resolveValue(const json& value, const json* previous, int64_t now, bool merge) {
  if (const std::string* name = opName(value)) return resolveOp(*name, value, previous, now);
  if (value.is_array()) {
    json out = json::array();
    for (const auto& item : value) out.push_back(resolveValue(item, nullptr, now, false));
    return out;
  }
  if (value.is_object()) {
    bool mergeHere = merge && previous && previous->is_object();
    json out = mergeHere ? *previous : json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      const json* prior = nullptr;
      if (previous && previous->is_object()) {
        auto p = previous->find(it.key());
        if (p != previous->end()) prior = &*p;
      }
      out[it.key()] = resolveValue(it.value(), prior, now, merge);
    }
    return out;
  }
  return value;
}

// Sets the sort order between types: null or absent, boolean, number, string, then arrays and
// objects, which compare as equal to each other.
int typeRank(const json* v) {
  if (!v || v->is_null()) return 0;
  if (v->is_boolean()) return 1;
  if (v->is_number()) return 2;
  if (v->is_string()) return 3;
  return 4;
}

int compare(const json* a, const json* b) {
  int rank = typeRank(a) - typeRank(b);
  if (rank != 0) return rank < 0 ? -1 : 1;
  switch (typeRank(a)) {
    case 1: return static_cast<int>(a->get<bool>()) - static_cast<int>(b->get<bool>());
    case 2: {
      double x = a->get<double>(), y = b->get<double>();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    case 3: {
      const auto& x = a->get_ref<const std::string&>();
      const auto& y = b->get_ref<const std::string&>();
      return x < y ? -1 : x > y ? 1 : 0;
    }
    default: return 0;
  }
}

std::string checkedField(const json& v, const char* what) {
  if (!v.is_string() || v.get_ref<const std::string&>().empty()) fail(422, std::string(what) + " must name a field");
  const std::string& field = v.get_ref<const std::string&>();
  for (const auto& part : split(field, '.')) {
    if (part.empty()) fail(422, std::string(what) + " has an empty field name");
  }
  return field;
}

}  // namespace

// "/a/b/" becomes "a/b" with document true. One slash is trimmed at each end, so "//a" still has
// an empty segment and is refused, as is "/" alone.
std::optional<Path> parsePath(const std::string& text) {
  if (text.empty() || text.size() > kMaxPath || hasControl(text)) return std::nullopt;
  std::string trimmed = text;
  if (trimmed.front() == '/') trimmed.erase(0, 1);
  if (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
  if (trimmed.empty()) return std::nullopt;
  Path out;
  out.segments = split(trimmed, '/');
  if (out.segments.size() > kMaxSegments) return std::nullopt;
  for (const auto& s : out.segments) {
    if (s.empty() || s == "." || s == "..") return std::nullopt;
  }
  out.path = trimmed;
  out.document = out.segments.size() % 2 == 0;
  return out;
}

std::string lastSegment(const std::string& path) {
  size_t at = path.rfind('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string parentOf(const std::string& path) {
  size_t at = path.rfind('/');
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string topCollection(const std::string& path) { return path.substr(0, path.find('/')); }

// Without merge the stored document is ignored, so an arrayUnion in a plain set starts from an
// empty list.
json resolveSet(const json* before, const json& data, bool merge, int64_t now) {
  json empty = json::object();
  return resolveValue(data, merge && before ? before : &empty, now, merge);
}

// Fields are applied one after another to the same copy, in key order, so with "a" and "a.b" in
// one update the second works on the new a.
json resolveUpdate(const json& before, const json& data, int64_t now) {
  json out = before.is_object() ? before : json::object();
  for (auto it = data.begin(); it != data.end(); ++it) {
    auto keys = split(it.key(), '.');
    for (const auto& k : keys) {
      if (k.empty()) fail(422, "A field path has an empty name: " + it.key().substr(0, 100));
    }
    json* target = &out;
    // Missing parents are created and a non-object on the way is replaced: setting "reactions.x"
    // to 1 on {"reactions": 5} gives {"reactions": {"x": 1}}.
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      json& next = (*target)[keys[i]];
      if (!next.is_object()) next = json::object();
      target = &next;
    }
    const std::string& last = keys.back();
    auto prior = target->find(last);
    // prior points into out, so the value is worked out completely before it is assigned.
    json resolved = resolveValue(it.value(), prior == target->end() ? nullptr : &*prior, now, false);
    (*target)[last] = std::move(resolved);
  }
  return out;
}

Query parseQuery(const json& body) {
  Query q;
  if (auto w = body.find("where"); w != body.end() && !w->is_null()) {
    if (!w->is_array()) fail(422, "where must be a list of filters");
    for (const auto& f : *w) {
      if (!f.is_object()) fail(422, "where must be a list of filters");
      Filter filter;
      filter.field = checkedField(f.value("field", json()), "A filter");
      std::string op = f.value("op", "");
      if (op == "array-contains") {
        filter.arrayContains = true;
      } else if (op != "==") {
        fail(422, "A filter's op must be \"==\" or \"array-contains\"");
      }
      // A filter without a value compares with null; with "==" it matches a field stored as null
      // but not an absent one.
      filter.value = f.value("value", json());
      q.where.push_back(std::move(filter));
    }
  }
  if (auto o = body.find("orderBy"); o != body.end() && !o->is_null()) {
    if (!o->is_object()) fail(422, "orderBy must be {field, direction}");
    q.orderBy = checkedField(o->value("field", json()), "orderBy");
    std::string direction = o->value("direction", "asc");
    if (direction != "asc" && direction != "desc") fail(422, "orderBy direction must be \"asc\" or \"desc\"");
    q.descending = direction == "desc";
  }
  if (auto l = body.find("limit"); l != body.end() && !l->is_null()) {
    if (!l->is_number_integer() || l->get<int64_t>() < 0) fail(422, "limit must be a whole number, 0 or more");
    q.limit = static_cast<size_t>(l->get<int64_t>());
  }
  return q;
}

// The pointer leads into data, so it must not outlive it. A stored null gives a pointer to a null
// value, not nullptr.
const json* fieldAt(const json& data, const std::string& fieldPath) {
  const json* current = &data;
  for (const auto& key : split(fieldPath, '.')) {
    if (!current->is_object()) return nullptr;
    auto it = current->find(key);
    if (it == current->end()) return nullptr;
    current = &*it;
  }
  return current;
}

bool matches(const json& data, const Query& query) {
  for (const auto& f : query.where) {
    const json* value = fieldAt(data, f.field);
    if (f.arrayContains) {
      if (!value || !value->is_array() || std::find(value->begin(), value->end(), f.value) == value->end()) {
        return false;
      }
    } else if (!value || *value != f.value) {
      return false;
    }
  }
  if (!query.orderBy.empty() && !fieldAt(data, query.orderBy)) return false;
  return true;
}

std::vector<Document> runQuery(std::vector<Document> documents, const Query& query) {
  std::vector<Document> found;
  for (auto& doc : documents) {
    if (matches(doc.data, query)) found.push_back(std::move(doc));
  }
  const int direction = query.descending ? -1 : 1;
  // Equal order values fall back to the id in the same direction: in descending order, d1 and d2
  // with the same value come out as d2, d1. Without an order field ids ascend. Returning false for
  // equal ids keeps the strict ordering the sort requires.
  std::stable_sort(found.begin(), found.end(), [&](const Document& a, const Document& b) {
    if (!query.orderBy.empty()) {
      int c = compare(fieldAt(a.data, query.orderBy), fieldAt(b.data, query.orderBy));
      if (c != 0) return c * direction < 0;
    }
    std::string ia = lastSegment(a.path), ib = lastSegment(b.path);
    if (ia == ib) return false;
    return (ia < ib) == (query.orderBy.empty() || direction > 0);
  });
  // The cut comes after sorting, so the limit keeps the first documents in order; a limit of 0
  // gives none.
  if (query.limit && found.size() > *query.limit) found.resize(*query.limit);
  return found;
}

}  // namespace tolvaro::documents
