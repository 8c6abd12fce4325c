/*
 * Maps spreadsheet rows to project entries. sheetFieldsOf tells from the project's category which
 * kind of entry a sheet feeds, which columns can be mapped and which are required; sheetRowEntry
 * then builds the JSON body of one row of that kind. It reads the date first, then the numbers
 * through a RowNumbers that collects unreadable cells, and returns a body only when none was found
 * and the required values are there. Nothing is stored here, and problems reach the caller through
 * an optional list.
 */
#include "features/projects/sheet_rows.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "features/finance/finance.hpp"
#include "features/projects/sheet_dates.hpp"
#include "http/api.hpp"

namespace tolvaro::projects {

using nlohmann::json;

namespace {

std::string lower(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The numbers of one row, read by the sheet's convention; a cell that cannot be read is noted by its field.
class RowNumbers {
public:
  explicit RowNumbers(imports::NumberConvention convention) : convention_(convention) {}

  // An unreadable cell is noted as field name plus problem, and reading goes on, so one pass over
  // a row can collect several.
  std::optional<double> number(const std::string& field, const std::string& text) {
    auto cell = imports::readNumberCell(text, convention_);
    if (cell.unreadable()) problems_.push_back(field + " " + cell.problem);
    return cell.value;
  }
  // A negative number is dropped without a problem: the caller sees it as a missing value. Zero is
  // kept.
  std::optional<double> nonNegative(const std::string& field, const std::string& text) {
    auto v = number(field, text);
    if (!v || *v < 0) return std::nullopt;
    return v;
  }
  // A fraction such as 2.5 is dropped in the same silent way, not rounded.
  std::optional<int64_t> count(const std::string& field, const std::string& text) {
    auto v = nonNegative(field, text);
    if (!v || *v != std::trunc(*v)) return std::nullopt;
    return static_cast<int64_t>(*v);
  }
  const std::vector<std::string>& problems() const { return problems_; }

private:
  imports::NumberConvention convention_;
  std::vector<std::string> problems_;
};

// A cell as the date reading takes it: a day serial when it reads wholly as a plain number, else its text.
json dateCell(const std::string& text) {
  if (text.empty()) return text;
  char* end = nullptr;
  // The whole text has to be consumed: "46185" becomes a number, while "6/12/2026" stops at the
  // slash and stays text. strtod also accepts "inf" and "nan", which the finite test leaves as
  // text.
  const double v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() && *end == '\0' && std::isfinite(v)) return v;
  return text;
}

std::string cell(const std::map<std::string, std::string>& cells, const std::string& key) {
  auto it = cells.find(key);
  return it == cells.end() ? std::string() : it->second;
}

// A mapped currency the rate table carries, else the business's.
std::string currencyOf(const std::string& mapped, const std::string& businessCurrency) {
  // A currency that readCurrency refuses does not cost the row: the error is caught and the
  // business's own currency is used.
  if (!mapped.empty()) {
    try {
      return finance::readCurrency(mapped, "currency");
    } catch (const http::ApiError&) {
    }
  }
  return businessCurrency;
}

// Writes amount, currency and dollar value together, so the three agree on the currency finally
// chosen.
void putAmount(json& body, double amount, const std::string& mappedCurrency, const std::string& businessCurrency) {
  const std::string currency = currencyOf(mappedCurrency, businessCurrency);
  body["amount"] = amount;
  body["currency"] = currency;
  body["amountInUSD"] = finance::usdOf(amount, currency);
}

// An empty cell adds no key, which is what lets the title fallbacks below test with contains().
void putText(json& body, const std::map<std::string, std::string>& cells, const char* key) {
  if (std::string v = cell(cells, key); !v.empty()) body[key] = v;
}

// Blank and unknown texts count as "Received", and this choice also decides receivedAmount.
std::string saleStatus(const std::string& text) {
  const std::string s = lower(text);
  if (s == "partial" || s == "partially received") return "Partially Received";
  if (s == "pending") return "Pending";
  return "Received";
}

std::string categoryStatus(const std::string& text) {
  const std::string s = lower(text);
  if (s == "paid") return "Paid";
  if (s == "pending") return "Pending";
  return "Recorded";
}

}  // namespace

// A project without a category is treated as "ecommerce"; an unknown category or entry table gives
// no fields. The second list holds the required ones, and sheetRowEntry gives no entry for a row
// that lacks them.
std::optional<SheetFields> sheetFieldsOf(const json& project) {
  const Category* category = findCategory(project.value("category", "ecommerce"));
  if (!category) return std::nullopt;
  if (category->entryTable == "ecommerce" || category->entryTable.empty()) {  // no entry table: sales
    return SheetFields{EntryKind::Income,
                       {"incomeDate", "customerName", "customerOrderNumber", "amount", "quantity", "trackingNumber",
                        "orderNumber", "deliveryDate", "status", "itemCost", "taxAmount", "cardUsed", "title",
                        "employeeName", "currency"},
                       {"incomeDate", "amount"},
                       {}};
  }
  if (category->entryTable == "call_center") {
    return SheetFields{EntryKind::CallCenter,
                       {"incomeDate", "calls", "sale", "timeMinutes", "pauseMinutes", "talkMinutes", "dispoMinutes",
                        "deadMinutes", "amount", "currency", "notes", "employeeName"},
                       {"incomeDate"},
                       {}};
  }
  if (category->entryTable == "universal") {
    SheetFields f{EntryKind::CategoryEntry,
                  {"incomeDate", "title", "amount", "currency", "notes", "employeeName", "status"},
                  {"incomeDate", "amount"},
                  {}};
    // The extra keys come from the project's category, so they are listed apart from the fixed
    // fields.
    for (const auto& [key, text] : categoryExtraFields(category->key)) f.extra.emplace_back(key);
    return f;
  }
  return std::nullopt;
}

std::optional<json> sheetRowEntry(const SheetFields& fields, const json& project,
                                  const std::map<std::string, std::string>& cells,
                                  const std::map<std::string, std::string>& extra, const std::string& businessCurrency,
                                  const std::string& today, imports::NumberConvention convention,
                                  std::vector<std::string>* problems) {
  // A row without a date is a title or header row: passed over without a word.
  const std::string date = readSheetDate(dateCell(cell(cells, "incomeDate")), yearOf(today));
  if (date.empty()) return std::nullopt;
  RowNumbers numbers(convention);
  auto number = [&](const char* field) { return numbers.number(field, cell(cells, field)); };
  auto nonNegative = [&](const char* field) { return numbers.nonNegative(field, cell(cells, field)); };
  auto count = [&](const char* field) { return numbers.count(field, cell(cells, field)); };
  json body = json::object();
  putText(body, cells, "notes");
  putText(body, cells, "employeeName");

  // Every number of the row is read before anything is decided, so that each unreadable one is named.
  auto refused = [&] {
    // Adds the row's problems to the caller's list, so it is called once per row, after the last
    // number is read. The row is refused even when no list was given.
    if (problems) problems->insert(problems->end(), numbers.problems().begin(), numbers.problems().end());
    return !numbers.problems().empty();
  };
  switch (fields.kind) {
    case EntryKind::Income: {
      const auto amount = number("amount");
      const auto quantity = count("quantity");
      // Costs and tax count per unit, as a file import's do.
      const auto itemCost = nonNegative("itemCost");
      const auto taxAmount = nonNegative("taxAmount");
      // refused() stands first so that the problems are passed on even when the amount is missing.
      // A blank amount drops the row.
      if (refused() || !amount) return std::nullopt;
      body["incomeDate"] = date;
      // The amount was read with number(), so a negative one, such as a refund of -300, is kept.
      putAmount(body, *amount, cell(cells, "currency"), businessCurrency);
      const std::string status = saleStatus(cell(cells, "status"));
      body["status"] = status;
      // The sheet has no column for a part payment, so a "Partially Received" sale starts at 0
      // like a pending one.
      body["receivedAmount"] = status == "Received" ? *amount : 0.0;
      for (const char* key : {"customerName", "customerOrderNumber", "orderNumber", "trackingNumber", "cardUsed", "title"})
        putText(body, cells, key);
      // A delivery date without a year takes the year of the sale, not today's: "10 Jun" on a sale
      // of 2025-06-03 gives 2025-06-10. An unreadable one is left out and the row stays.
      const std::string delivery = readSheetDate(dateCell(cell(cells, "deliveryDate")), yearOf(date));
      if (!delivery.empty()) body["deliveryDate"] = delivery;
      if (quantity) body["quantity"] = *quantity;
      if (itemCost) body["itemCost"] = *itemCost;
      if (taxAmount) body["taxAmount"] = *taxAmount;
      // Comes after the text fields are copied, as it needs to know whether a title or a customer
      // name was there: "Sale – Hanna Berg", or the date in place of the name.
      if (!body.contains("title"))
        body["title"] = "Sale – " + (body.contains("customerName") ? body["customerName"].get<std::string>() : date);
      break;
    }
    case EntryKind::CallCenter: {
      body["entryDate"] = date;
      // A negative or fractional count is left out; an unreadable one refuses the row below.
      for (const char* key : {"calls", "sale", "timeMinutes", "pauseMinutes", "talkMinutes", "dispoMinutes", "deadMinutes"})
        if (auto v = count(key)) body[key] = *v;
      const auto amount = number("amount");
      if (refused()) return std::nullopt;
      // The amount is optional for this kind, so a row without one is still an entry, with no
      // currency either.
      if (amount) putAmount(body, *amount, cell(cells, "currency"), businessCurrency);
      break;
    }
    case EntryKind::CategoryEntry: {
      const auto amount = nonNegative("amount");
      json extraFields = json::object();
      for (const auto& [key, text] : categoryExtraFields(project.value("category", ""))) {
        const std::string v = cell(extra, key);
        if (v.empty()) continue;
        // Text extras are kept as written, the others have to be numbers. They go through the same
        // RowNumbers, so an unreadable extra refuses the whole row under its key.
        if (text) extraFields[key] = v;
        else if (auto n = numbers.nonNegative(key, v)) extraFields[key] = *n;
      }
      // A negative amount counts as missing here, unlike for sales, and drops the row without a
      // problem.
      if (refused() || !amount) return std::nullopt;
      body["entryDate"] = date;
      putAmount(body, *amount, cell(cells, "currency"), businessCurrency);
      putText(body, cells, "title");
      if (!body.contains("title")) body["title"] = "Entry – " + date;
      body["status"] = categoryStatus(cell(cells, "status"));
      if (!extraFields.empty()) body["extraFields"] = std::move(extraFields);
      break;
    }
    default: return std::nullopt;
  }
  return body;
}

}  // namespace tolvaro::projects
