// Entries of a project, P = /admin/projects/{id}, each kind under its own path and code:
//   P/incomes               sales incomes            "manage_project_sales"
//   P/call-center-entries   call statistics          "manage_project_sales"
//   P/category-entries      the universal entries    "manage_project_sales"
//   P/expenses              the project's own costs  "manage_projects"
//   P/milestones            delivery steps           "manage_milestones" (also GET, in stored order)
// POST creates, PATCH /{entryId} changes the given fields (null or "" clears an optional one),
// DELETE /{entryId} removes. Fields are stored as sent once checked (unknown keys are dropped); an entry of
// another project is 404, and a closed project takes no entry write (409 "Project is closed").
// Call-center and category entries also take, at P/<kind>/bulk:
//   POST {entries}  1 to 10,000 entries, all or none ("Entry n: ..."), also "access_bulk_operations";
//                   201 {imported}
//   DELETE {ids}    those of this project and kind; {deleted}
#include <algorithm>

#include "core/clock.hpp"
#include "features/finance/finance.hpp"
#include "features/projects/bulk.hpp"
#include "features/projects/common.hpp"
#include "features/projects/projects.hpp"
#include "features/projects/sheet_rows.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"

namespace tolvaro::projects {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Serves the entries of a project, with the fields of each kind held in a table and not in code.
// registerKind builds a kind's routes from its row in kRoutes. A single write loads the project
// through openProject, passes the body through applyEntryBody, which walks the table from
// entryFieldsOf, and stores the result as one JSON document in project_entries. F says how a
// field's value is read and checked, so a new F value needs its case in that switch. The bulk
// routes hand their work to importEntries and deleteEntries.
enum class F { Text, LongText, Date, Amount, Signed, Count, Currency, Choice, ExpenseCategory, Extra };

// The key names the field both in the body and in the stored document, so renaming it cuts off
// entries already stored. choices is read for F::Choice only.
struct EntryField {
  const char* key;
  const char* label;  // as the entry's form names the field, for the refusals
  F type;
  bool required = false;
  std::vector<std::string> choices = {};
  const char* fallback = nullptr;  // stored on create when the body leaves the field out
};

const std::vector<std::string> kCostTypes = {"per_unit", "total"};

// The tables are function statics, built on the first call, so the returned reference stays valid.
// They also act as the list of accepted keys, since applyEntryBody reads no key outside them
// except employeeName. Their order decides which refusal the user sees first when several fields
// are wrong.
const std::vector<EntryField>& entryFieldsOf(EntryKind kind) {
  // The status is free text here, unlike the Choice of category entries and milestones: any text
  // is stored, and "Pending" is filled in only when a new entry leaves it out.
  static const std::vector<EntryField> income = {
      {"title", "Title / Description", F::Text},
      {"amount", "Total Payout (Sale Amount)", F::Signed, true},
      {"receivedAmount", "Amount Already Received", F::Signed},
      {"status", "Status", F::Text, false, {}, "Pending"},
      {"currency", "Currency", F::Currency},
      {"amountInUSD", "Amount in USD", F::Signed},
      {"incomeDate", "Sale Date", F::Date, true},
      {"paymentMethod", "Payment Method", F::Text},
      {"customerName", "Customer", F::Text},
      {"customerOrderNumber", "Customer Order Number", F::Text},
      {"orderNumber", "Order Number", F::Text},
      {"trackingNumber", "Tracking Number", F::Text},
      {"deliveryDate", "Delivery Date", F::Date},
      {"quantity", "QTY", F::Count},
      {"itemCost", "Item Cost", F::Amount},
      {"itemCostType", "Item Cost Type", F::Choice, false, kCostTypes},
      {"taxAmount", "Tax Amount", F::Amount},
      {"taxAmountType", "Tax Amount Type", F::Choice, false, kCostTypes},
      {"cardUsed", "Card Used", F::Text},
      {"notes", "Notes", F::LongText},
      {"employeeName", "Employee", F::Text},
  };
  // Expenses have no employeeName, and so end up without an employeeId.
  static const std::vector<EntryField> expense = {
      {"title", "Title", F::Text, true},
      {"amount", "Amount", F::Amount, true},
      {"currency", "Currency", F::Currency},
      {"amountInUSD", "Amount in USD", F::Amount},
      {"expenseDate", "Date", F::Date, true},
      {"categoryId", "Category", F::ExpenseCategory},
      {"notes", "Notes", F::LongText},
  };
  // Only the date is required. The minutes are counts, so 7.5 is refused.
  static const std::vector<EntryField> callCenter = {
      {"entryDate", "Date", F::Date, true},
      {"calls", "Calls", F::Count},
      {"sale", "Sale (count)", F::Count},
      {"timeMinutes", "Total Time (minutes)", F::Count},
      {"pauseMinutes", "Pause (minutes)", F::Count},
      {"talkMinutes", "Talk (minutes)", F::Count},
      {"dispoMinutes", "Dispo (minutes)", F::Count},
      {"deadMinutes", "Dead (minutes)", F::Count},
      {"amount", "Amount", F::Signed},
      {"currency", "Currency", F::Currency},
      {"amountInUSD", "Amount in USD", F::Signed},
      {"notes", "Notes", F::LongText},
      {"employeeName", "Employee", F::Text},
  };
  static const std::vector<EntryField> category = {
      {"title", "Title", F::Text, true},
      {"amount", "Amount", F::Amount, true},
      {"currency", "Currency", F::Currency},
      {"amountInUSD", "Amount in USD", F::Amount},
      {"entryDate", "Date", F::Date, true},
      {"status", "Status", F::Choice, false, {"Recorded", "Paid", "Pending"}, "Recorded"},
      {"notes", "Notes", F::LongText},
      {"extraFields", "Extra Fields", F::Extra},
      {"employeeName", "Employee", F::Text},
  };
  static const std::vector<EntryField> milestone = {
      {"title", "Title", F::Text, true},
      {"description", "Description", F::LongText},
      {"dueDate", "Due Date", F::Date},
      {"status", "Status", F::Choice, false, {"Pending", "In Progress", "Completed"}, "Pending"},
      {"amount", "Milestone Amount", F::Amount},
      {"currency", "Currency", F::Currency},
      {"amountInUSD", "Amount in USD", F::Amount},
  };
  switch (kind) {
    case EntryKind::Income: return income;
    case EntryKind::Expense: return expense;
    case EntryKind::CallCenter: return callCenter;
    case EntryKind::CategoryEntry: return category;
    case EntryKind::Milestone: return milestone;
  }
  // Reached only by a value that no case takes; the function has to return a reference on that
  // path too.
  return income;
}

// The extra fields of a category entry: an object keyed by the project category's field keys, text for
// text fields and numbers for number fields.
json readExtra(const json& v, const json& project) {
  if (!v.is_object()) fail(422, "extraFields must be an object");
  // A project without a category is read as "ecommerce", which has no extra fields, so any key
  // sent for it is refused.
  const auto& fields = categoryExtraFields(project.value("category", "ecommerce"));
  json out = json::object();
  for (const auto& [key, value] : v.items()) {
    // Stays null when no field has this key, which is the refusal below; otherwise it points into
    // the static table of categoryExtraFields.
    const std::pair<const char*, bool>* field = nullptr;
    for (const auto& f : fields)
      if (key == f.first) field = &f;
    // The key comes from the body, so only its first 40 characters are repeated in the message.
    if (!field) fail(422, "extraFields: " + key.substr(0, 40) + " is not a field of this category");
    // A null drops its key: {"keywords": null} gives an empty object, and applyEntryBody then
    // removes extraFields altogether.
    if (value.is_null()) continue;
    if (field->second) {
      out[key] = http::trim(http::textValue(value, "extraFields." + key));
    } else {
      out[key] = readNumber(value, "extraFields." + key, false);
    }
  }
  return out;
}

// The body over `doc` (a new entry starts empty), every rule of the kind checked.
void applyEntryBody(store::Connection& db, const std::string& businessId, const json& project, EntryKind kind,
                    const json& b, json& doc, bool creating) {
  // Changes `doc` in place, field by field, so after a refusal it may be half changed. Callers
  // therefore store it only once this has returned.
  for (const EntryField& f : entryFieldsOf(kind)) {
    const auto it = b.find(f.key);
    // On PATCH a missing key keeps the stored value; on create it goes on, so that required fields
    // are refused and fallbacks filled in.
    if (it == b.end() && !creating) continue;
    // A blank value counts as missing. For a required field that is 422 on PATCH as well:
    // {"title": ""} is refused for an expense, while a body without "title" passes.
    if (it == b.end() || blank(*it)) {
      if (f.required) fail(422, std::string(f.label) + " is required");
      // The fallback belongs to creation. A PATCH with a null status removes the key from the
      // entry and does not bring "Pending" back.
      if (creating && f.fallback) doc[f.key] = f.fallback; else doc.erase(f.key);
      continue;
    }
    const json& v = *it;
    const std::string key = f.key;
    const std::string label = f.label;
    switch (f.type) {
      case F::Text: doc[key] = http::trim(http::textValue(v, label)); break;
      case F::LongText: doc[key] = http::trim(http::textValue(v, label, http::kMaxLongText)); break;
      case F::Date: doc[key] = finance::readDate(v, label); break;
      case F::Amount: doc[key] = readNumber(v, label, false); break;
      case F::Signed: doc[key] = readNumber(v, label, true); break;
      case F::Count: {
        // Casting to an integer and back shows a fraction: 2.5 becomes 2 and is refused, 12 stays
        // 12. The integer is what gets stored, so the document holds 12 and not 12.0.
        const double n = readNumber(v, label, false);
        if (n != static_cast<double>(static_cast<int64_t>(n))) fail(422, label + " must be a whole number");
        doc[key] = static_cast<int64_t>(n);
        break;
      }
      case F::Currency: doc[key] = finance::readCurrency(v, label); break;
      case F::Choice: {
        const std::string text = http::trim(http::textValue(v, label));
        // The match is exact after trimming, so "paid" is refused where "Paid" is meant.
        if (std::find(f.choices.begin(), f.choices.end(), text) == f.choices.end()) {
          // Joins the choices with commas, for example "Status must be one of Recorded, Paid,
          // Pending".
          std::string list;
          for (const auto& c : f.choices) list += (list.empty() ? "" : ", ") + c;
          fail(422, label + " must be one of " + list);
        }
        doc[key] = text;
        break;
      }
      case F::ExpenseCategory: {
        const std::string id = http::trim(http::textValue(v, label));
        // The category is looked up within the business, so an id from another business is refused
        // like an unknown one.
        auto s = db.query("SELECT 1 FROM expense_categories WHERE id = ? AND business_id = ?", id, businessId);
        if (!s.step()) fail(422, label + ": no such expense category");
        doc[key] = id;
        break;
      }
      case F::Extra: {
        // The object sent replaces the stored one and is not merged: if keywords and source were
        // stored and a PATCH sends only keywords, source is gone. An empty result removes the key.
        json extra = readExtra(v, project);
        if (extra.empty()) doc.erase(key); else doc[key] = std::move(extra);
        break;
      }
    }
  }
  // The staff member an employeeName names, kept as the entry's employeeId.
  if (b.contains("employeeName") || creating) {
    // Reads the name from `doc`, where the loop above has already trimmed or cleared it. A PATCH
    // without employeeName skips this, so the stored employeeId stays.
    const auto name = doc.find("employeeName");
    const auto member = name == doc.end() ? std::nullopt : staffIdByName(db, businessId, name->get<std::string>());
    // A name that matches no staff member stays as text, but the old employeeId goes; otherwise
    // the entry would show one name and point to another person.
    if (member) doc["employeeId"] = *member; else doc.erase("employeeId");
  }
}

// What sets the routes of one kind apart: the last part of the path, the permission code of its
// guard and the word for its messages.
struct KindRoute {
  EntryKind kind;
  const char* path;
  const char* code;
  const char* noun;  // of the answers' messages
};

// Each row here gets its routes from registerKind; a kind without a row has none. Call-center and
// category entries share the noun "Entry".
const KindRoute kRoutes[] = {
    {EntryKind::Income, "incomes", "manage_project_sales", "Income"},
    {EntryKind::Expense, "expenses", "manage_projects", "Expense"},
    {EntryKind::CallCenter, "call-center-entries", "manage_project_sales", "Entry"},
    {EntryKind::CategoryEntry, "category-entries", "manage_project_sales", "Entry"},
    {EntryKind::Milestone, "milestones", "manage_milestones", "Milestone"},
};

json entryJson(store::Connection& db, const std::string& id) {
  // Looks up by id alone, so callers must have checked the business and project first, as PATCH
  // does through storedEntry, or have just inserted the row, as addEntry does. The id and the
  // times are columns and are laid over the document.
  auto s = db.query("SELECT doc, created_at, updated_at FROM project_entries WHERE id = ?", id);
  if (!s.step()) fail(404, "Entry not found");
  json e = json::parse(s.text(0));
  e["id"] = id;
  e["createdAt"] = s.text(1);
  e["updatedAt"] = s.text(2);
  return e;
}

// The project of the path, refused when closed.
json openProject(store::Connection& db, const std::string& businessId, const std::string& id) {
  json project = loadProject(db, businessId, id);
  if (isClosed(project)) fail(409, "Project is closed");
  return project;
}

// The stored entry of that kind in that project: 404 "Entry not found" otherwise.
json storedEntry(store::Connection& db, const std::string& businessId, const std::string& projectId, EntryKind kind,
                 const std::string& entryId) {
  // All four conditions count. The id of a milestone sent to the incomes path is 404, so the
  // permission for one kind does not open the entries of another.
  auto s = db.query("SELECT doc FROM project_entries WHERE id = ? AND project_id = ? AND business_id = ? AND kind = ?",
                    entryId, projectId, businessId, kindName(kind));
  if (!s.step()) fail(404, "Entry not found");
  return json::parse(s.text(0));
}

void registerKind(Registry& reg, const KindRoute& k) {
  const http::Guard guard{http::Access::Business, {k.code}};
  const std::string base = std::string("/admin/projects/{id}/") + k.path;
  // Copied into locals and captured by value, because the handlers run long after this function
  // has returned.
  const EntryKind kind = k.kind;
  const std::string noun = k.noun;

  // Before the routes of one entry, so that "bulk" is not taken for an id.
  if (kind == EntryKind::CallCenter || kind == EntryKind::CategoryEntry) {
    // The import has its own guard from importGuard, made with the kind's code, and the handler
    // also asks for the bulk permission before it reads the body.
    reg.route("POST", base + "/bulk", importGuard(k.code), [kind](Ctx& ctx) {
      requireBulkOperations(ctx.user());
      const std::string& businessId = finance::businessOf(ctx);
      const std::string& projectId = ctx.param("id");
      const json& b = ctx.object();
      // Only the import and its answer sit inside the callback; the permission and the body are
      // checked before it.
      return http::idempotentWrite(ctx, [&] {
        const size_t n = importEntries(ctx.db, businessId, projectId, kind, b, ctx.now()).size();
        return http::created(json{{"imported", n}}, std::to_string(n) + (n == 1 ? " entry" : " entries") + " imported");
      });
    });
    reg.route("DELETE", base + "/bulk", guard, [kind](Ctx& ctx) {
      const std::string& businessId = finance::businessOf(ctx);
      // The id list is read before the transaction opens, so a malformed body is refused without
      // one.
      const std::vector<std::string> ids = deleteIdList(ctx.object());
      store::Transaction tx(ctx.db);
      const int deleted = deleteEntries(ctx.db, businessId, ctx.param("id"), kind, ids);
      tx.commit();
      return http::ok(json{{"deleted", deleted}}, std::to_string(deleted) + (deleted == 1 ? " entry" : " entries") + " deleted");
    });
  }

  reg.route("POST", base, guard, [kind, noun](Ctx& ctx) {
    const std::string& businessId = finance::businessOf(ctx);
    const std::string& projectId = ctx.param("id");
    const json& b = ctx.object();
    return http::idempotentWrite(ctx, [&] {
      return http::created(addEntry(ctx.db, businessId, projectId, kind, b, ctx.now()), noun + " added");
    });
  });

  reg.route("PATCH", base + "/{entryId}", guard, [kind, noun](Ctx& ctx) {
    const std::string& businessId = finance::businessOf(ctx);
    const std::string& projectId = ctx.param("id");
    const std::string& entryId = ctx.param("entryId");
    const json& b = ctx.object();
    store::Transaction tx(ctx.db);
    // The project is loaded for more than the closed check: its category decides which extra
    // fields applyEntryBody accepts.
    const json project = openProject(ctx.db, businessId, projectId);
    json doc = storedEntry(ctx.db, businessId, projectId, kind, entryId);
    // `doc` starts as the stored entry and `creating` is false, so fields that the body leaves out
    // keep their values.
    applyEntryBody(ctx.db, businessId, project, kind, b, doc, false);
    ctx.db
        .query("UPDATE project_entries SET doc = ?, updated_at = ? WHERE id = ? AND business_id = ?",
               http::dumpJson(doc), isoTime(ctx.now()), entryId, businessId)
        .run();
    // Read back before the commit, so the answer shows the row as stored by this request.
    json out = entryJson(ctx.db, entryId);
    tx.commit();
    return http::ok(out, noun + " updated");
  });

  reg.route("DELETE", base + "/{entryId}", guard, [kind, noun](Ctx& ctx) {
    const std::string& businessId = finance::businessOf(ctx);
    const std::string& projectId = ctx.param("id");
    const std::string& entryId = ctx.param("entryId");
    store::Transaction tx(ctx.db);
    openProject(ctx.db, businessId, projectId);
    // Taken before the DELETE, while the document can still be read. The same call gives the 404
    // for an entry of another project or kind.
    ctx.removed = storedEntry(ctx.db, businessId, projectId, kind, entryId);
    ctx.db.query("DELETE FROM project_entries WHERE id = ? AND business_id = ?", entryId, businessId).run();
    tx.commit();
    return http::ok(json{{"id", entryId}}, noun + " deleted");
  });

  if (kind == EntryKind::Milestone) {
    reg.route("GET", base, guard, [](Ctx& ctx) {
      const std::string& businessId = finance::businessOf(ctx);
      const std::string& projectId = ctx.param("id");
      // Uses loadProject and not openProject, so the milestones of a closed project can still be
      // listed.
      loadProject(ctx.db, businessId, projectId);
      json out = json::array();
      // One query serves the whole list. The objects are put together as in entryJson, so a change
      // to the shape of an entry has to be made in both places.
      auto s = ctx.db.query("SELECT id, doc, created_at, updated_at FROM project_entries "
                            "WHERE project_id = ? AND business_id = ? AND kind = ? ORDER BY seq",
                            projectId, businessId, kindName(EntryKind::Milestone));
      while (s.step()) {
        json e = json::parse(s.text(1));
        e["id"] = s.text(0);
        e["createdAt"] = s.text(2);
        e["updatedAt"] = s.text(3);
        out.push_back(std::move(e));
      }
      return http::ok(out);
    });
  }
}

}  // namespace

// Gives the keys that readExtra accepts for a category; the flag of each pair chooses between text
// (true) and a number (false). A category without a row gets the empty list, so its entries take
// no extra fields. All the lists are static, so the reference outlives the call.
const std::vector<std::pair<const char*, bool>>& categoryExtraFields(std::string_view category) {
  struct FieldSet {
    const char* category;
    std::vector<std::pair<const char*, bool>> fields;  // key, holds text
  };
  static const std::vector<FieldSet> fieldSets = {
      {"seo", {{"keywords", true}, {"currentRanking", true}, {"targetRanking", true}}},
      {"digital_marketing", {{"platform", true}, {"campaignName", true}, {"reach", false}}},
      {"ppc", {{"platform", true}, {"adSpend", false}, {"clicks", false}, {"conversions", false}}},
      {"email_marketing", {{"campaignName", true}, {"emailsSent", false}, {"openRate", false}}},
      {"lead_generation", {{"leadsGenerated", false}, {"qualifiedLeads", false}, {"source", true}}},
      {"content_writing", {{"piecesDelivered", false}, {"wordCount", false}}},
      {"virtual_assistant", {{"hoursWorked", false}, {"tasksCompleted", false}}},
      {"bookkeeping", {{"transactionsProcessed", false}, {"reportsDelivered", false}}},
      {"it_support", {{"ticketsResolved", false}, {"systemsManaged", false}}},
  };
  static const std::vector<std::pair<const char*, bool>> none;
  for (const auto& s : fieldSets)
    if (category == s.category) return s.fields;
  return none;
}

// Checks and inserts one new entry, starting from an empty document with `creating` set, so
// required fields are enforced and fallbacks filled in. It opens no transaction of its own: the
// caller decides what the insert belongs to.
json addEntry(store::Connection& db, const std::string& businessId, const std::string& projectId, EntryKind kind,
              const json& body, int64_t nowMs) {
  const json project = openProject(db, businessId, projectId);
  json doc = json::object();
  applyEntryBody(db, businessId, project, kind, body, doc, true);
  // The id and both times come from the same nowMs, so a new entry's updatedAt equals its
  // createdAt.
  const std::string id = resources::newId(nowMs);
  const std::string at = isoTime(nowMs);
  db.query("INSERT INTO project_entries(id, business_id, project_id, kind, doc, created_at, updated_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           id, businessId, projectId, kindName(kind), http::dumpJson(doc), at, at)
      .run();
  return entryJson(db, id);
}

void registerEntries(Registry& reg) {
  for (const auto& k : kRoutes) registerKind(reg, k);
}

}  // namespace tolvaro::projects
