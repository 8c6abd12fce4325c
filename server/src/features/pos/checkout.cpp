// The sale screen's server side: POST /admin/pos/checkout records a sale in one transaction (order,
// stock, customer figures; once per Idempotency-Key), and GET /admin/pos/products/lookup finds a product
// by its exact barcode or SKU for codes the screen has not loaded.
#include "features/pos/checkout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/pos/amounts.hpp"
#include "features/pos/customers.hpp"
#include "features/products/catalogue.hpp"
#include "features/registry.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro {

namespace pos {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;
using resources::Owner;

namespace {

// readRequest checks this limit before it reads a single item. Its error text spells the number
// out, so both must change together, as with kMaxCharges.
constexpr size_t kMaxLines = 1000;
constexpr size_t kMaxCharges = 50;

using resources::docNumber;
using resources::docText;
using resources::requestOwner;

// A number within http::kMaxAmount either way; `what` names it in the message.
double numberField(const json& o, const char* key, const std::string& what) {
  // An explicit null counts as missing. Negative numbers pass here, so each caller makes its own
  // sign check with its own message.
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) fail(422, what + " is required");
  return http::amountValue(*it, what, {.negativeAllowed = true});
}

// Absent and null give nullopt. Anything else must pass numberField, so a value of the wrong type
// fails the request instead of being taken as left out.
std::optional<double> optNumber(const json& o, const char* key, const std::string& what) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  return numberField(o, key, what);
}

// A cart line as the client sent it. Only the price and quantity come from the client; saleOrder
// takes name, tax and cost from the stored product.
struct Item {
  std::string productId;
  double quantity;
  double unitPrice;
};

// The amount is money for "fixed" and a percent for "percentage", so 5 means 5.00 or 5% depending
// on type.
struct Charge {
  std::string name;
  double amount;
  std::string type;
};

struct Request {
  std::vector<Item> items;
  std::string paymentMethod;
  std::optional<std::string> customerId;
  std::vector<Charge> charges;
  std::optional<double> amountReceived;
  std::optional<double> amountPaid;
  std::optional<double> totalOverride;
};

// Checks the body without touching the database. Wrong shapes and too many entries answer 400,
// missing numbers and values out of range 422. The first problem found ends the request, and cart
// lines are counted from 1 in the messages.
Request readRequest(const json& b) {
  Request r;
  auto items = b.find("items");
  if (items == b.end() || !items->is_array()) fail(400, "items must be a list");
  if (items->empty()) fail(422, "The cart is empty");
  if (items->size() > kMaxLines) fail(400, "A sale may have at most 1000 lines");
  size_t n = 0;
  for (const auto& it : *items) {
    ++n;
    std::string line = "Line " + std::to_string(n);
    if (!it.is_object()) fail(400, line + " must be an object");
    auto pid = it.find("productId");
    // Whole-number ids are accepted and turned into text, so 42 and "42" name the same product; a
    // fractional number is refused.
    if (pid == it.end() || !(pid->is_string() || pid->is_number_integer())) fail(400, line + ": productId must be text");
    std::string id = pid->is_string() ? pid->get<std::string>() : std::to_string(pid->get<int64_t>());
    if (id.empty()) fail(422, line + ": productId is required");
    double q = numberField(it, "quantity", line + ": quantity");
    if (q <= 0) fail(422, line + ": quantity must be above 0");
    double p = numberField(it, "unitPrice", line + ": unitPrice");
    if (p < 0) fail(422, line + ": unitPrice must not be negative");
    // Quantities keep three decimals, so 1.23456 becomes 1.235. The unit price stays as sent,
    // because rounding to cents waits until the totals are made.
    r.items.push_back({id, std::round(q * 1000) / 1000, p});
  }
  r.paymentMethod = http::needString(b, "paymentMethod");
  if (r.paymentMethod != "Cash" && r.paymentMethod != "Card" && r.paymentMethod != "Digital Wallet") {
    fail(422, "paymentMethod must be Cash, Card or Digital Wallet");
  }
  r.customerId = http::optString(b, "customerId");
  // An empty id means a walk-in sale. Left set, it would make recordOrder look up a customer with
  // an empty id.
  if (r.customerId && r.customerId->empty()) r.customerId.reset();
  if (auto ch = b.find("miscCharges"); ch != b.end() && !ch->is_null()) {
    if (!ch->is_array()) fail(400, "miscCharges must be a list");
    if (ch->size() > kMaxCharges) fail(400, "A sale may have at most 50 charges");
    for (const auto& c : *ch) {
      if (!c.is_object()) fail(400, "Each charge must be an object");
      Charge charge{http::needString(c, "name"), numberField(c, "amount", "Charge amount"), ""};
      if (charge.amount < 0) fail(422, "Charge amount must not be negative");
      charge.type = http::optString(c, "type").value_or("fixed");
      if (charge.type != "fixed" && charge.type != "percentage") fail(422, "Charge type must be fixed or percentage");
      r.charges.push_back(std::move(charge));
    }
  }
  r.amountReceived = optNumber(b, "amountReceived", "amountReceived");
  if (r.amountReceived && *r.amountReceived < 0) fail(422, "amountReceived must not be negative");
  r.amountPaid = optNumber(b, "amountPaid", "amountPaid");
  // The sign of amountPaid is not tested here: recordOrder rounds it to cents first and then
  // refuses 0 or less.
  r.totalOverride = optNumber(b, "totalOverride", "totalOverride");
  if (r.totalOverride && *r.totalOverride < 0) fail(422, "totalOverride must not be negative");
  return r;
}

std::string nextOrderNumber(store::Connection& db, const std::string& businessId) {
  return resources::nextRecordNumber(db, kOrdersCollection, businessId, "ORD-");
}

// Falls back to "USD" when the business row is missing or its currency is empty.
std::string businessCurrency(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT currency FROM businesses WHERE id = ?", businessId);
  std::string c = s.step() ? s.text(0) : std::string();
  while (s.step()) {
  }
  return c.empty() ? "USD" : c;
}

// The sale screen's request as order lines, priced and taxed from the products as stored now.
OrderInput saleOrder(Ctx& ctx, const Owner& owner, const Request& req) {
  OrderInput in;
  for (const auto& item : req.items) {
    // Looked up within the caller's owner, so an id that yields no product there stops the whole
    // sale with 404.
    auto product = products::findProduct(ctx.db, owner, item.productId);
    if (!product) fail(404, "Product not found: " + item.productId);
    const std::string name = docText(*product, "name");
    double minimum = docNumber(*product, "minSellingPrice");
    // A minimum of 0 or less sets no floor. The 1e-9 margin lets a price equal to the minimum pass
    // despite floating-point noise, while 9.99 against a minimum of 10 still fails.
    if (minimum > 0 && item.unitPrice < minimum - 1e-9) {
      fail(422, "The price of " + name + " (" + money(item.unitPrice) + ") is below its minimum selling price of " +
                    money(minimum));
    }
    OrderLine line;
    line.productId = item.productId;
    line.name = name;
    line.sku = docText(*product, "sku");
    line.barcode = docText(*product, "barcode");
    line.quantity = item.quantity;
    line.unitPrice = item.unitPrice;
    // Kept unrounded so that recordOrder rounds the sum once: three lines of 0.333 at 1.00 add up
    // to 0.999 and give 1.00, where rounding each line first would give 0.99.
    line.lineTotal = item.unitPrice * item.quantity;
    line.unitCost = docNumber(*product, "cost");  // the cost at the sale, for the profit reports
    auto ref = product->find("taxRef");
    // A product whose taxRef is missing or not an object is sold without tax, and its line stores
    // a null tax.
    if (ref != product->end() && ref->is_object()) {
      double pct = docNumber(*ref, "percentage");
      bool excluded = product->value("isTaxExcluded", false);
      // An excluded tax comes on top: 10% of 100 is 10. An included tax is taken out of the price:
      // 110 at 10% holds 110 * 10 / 110 = 10, and the customer still pays 110.
      double amount = excluded ? line.lineTotal * pct / 100 : line.lineTotal * pct / (100 + pct);
      line.tax = LineTax{docText(*ref, "name"), pct, excluded ? "excluded" : "included", amount};
    }
    if (product->contains("warrantyDays") && (*product)["warrantyDays"].is_number()) {
      line.warrantyDays = (*product)["warrantyDays"];
    }
    in.lines.push_back(std::move(line));
  }
  // stockTaken and extra keep their defaults, so recordOrder takes the stock for these lines and
  // adds no further fields.
  in.paymentMethod = req.paymentMethod;
  in.customerId = req.customerId;
  for (const auto& c : req.charges) in.charges.push_back({c.name, c.amount, c.type});
  in.amountReceived = req.amountReceived;
  in.amountPaid = req.amountPaid;
  in.totalOverride = req.totalOverride;
  in.createdBy = {{"id", ctx.user().userId}, {"name", ctx.user().name}};
  return in;
}

}  // namespace

// Works in the order customer, lines with their stock, taxes and charges, totals, customer
// figures, insert. Stock moves before the totals are checked, so a caller that catches a failure
// and commits anyway would keep stock changes without an order.
json recordOrder(store::Connection& db, resources::Engine& engine, const Owner& owner, const OrderInput& in,
                 int64_t now) {
  std::optional<json> customer;
  if (in.customerId) {
    // The empty branch searches the whole business, since customers are shared by its branches.
    // The document found here also supplies the name, phone and e-mail copied onto the order.
    customer = engine.find(db, kCustomersCollection, {owner.businessId, ""}, *in.customerId);
    if (!customer) fail(404, "Customer not found");
  }

  // Running sum of one tax, keyed by name and type. The percentage is the one from the first line
  // that had it.
  struct Group {
    std::string name, type;
    double percentage = 0, amount = 0;
  };
  std::vector<Group> groups;  // in order of first appearance
  json lines = json::array();
  double subtotal = 0;
  for (const auto& item : in.lines) {
    subtotal += item.lineTotal;
    json tax = nullptr;
    if (item.tax) {
      const LineTax& t = *item.tax;
      // The line stores its tax in cents while the group adds the exact amount. Two lines with
      // 0.125 each show 0.13, but their group comes to 0.25.
      tax = {{"name", t.name}, {"percentage", t.percentage}, {"type", t.type}, {"amount", cents(t.amount)}};
      auto g = std::find_if(groups.begin(), groups.end(),
                            [&](const Group& x) { return x.name == t.name && x.type == t.type; });
      if (g == groups.end()) groups.push_back({t.name, t.type, t.percentage, t.amount});
      else g->amount += t.amount;
    }
    json line = {{"id", resources::newId(now)},
                 {"product", {{"name", item.name}}},
                 {"quantity", item.quantity},
                 {"unitPrice", item.unitPrice},
                 {"lineTotal", cents(item.lineTotal)},
                 {"unitCost", item.unitCost},
                 {"tax", tax}};
    if (!item.productId.empty()) {
      // When the stock was taken earlier, taking it again would count the items twice. Otherwise
      // each line takes its own quantity, so a product on two lines is reduced twice.
      if (!in.stockTaken) {
        auto change = products::changeStock(db, owner, item.productId, -item.quantity, now);
        if (!change) fail(404, "Product not found: " + item.productId);
      }
      line["productId"] = item.productId;
      // Replaces the name-only product set above; lines without a productId keep that short form.
      line["product"] = {{"id", item.productId}, {"name", item.name}, {"sku", item.sku}, {"barcode", item.barcode}};
    }
    if (item.warrantyDays.is_number()) line["warrantyDays"] = item.warrantyDays;
    lines.push_back(std::move(line));
  }

  json taxes = json::array();
  double excludedTotal = 0;
  for (auto& g : groups) {
    // Rounded before it is added, so taxAmount equals the sum of the excluded taxes listed on the
    // order. Included taxes are listed but not added, being already inside the subtotal.
    g.amount = cents(g.amount);
    if (g.type == "excluded") excludedTotal += g.amount;
    taxes.push_back({{"name", g.name}, {"percentage", g.percentage}, {"amount", g.amount}, {"type", g.type}});
  }
  json charges = json::array();
  json chargesSent = json::array();
  double chargesTotal = 0;
  for (const auto& c : in.charges) {
    // Percentages apply to the subtotal alone, before excluded taxes and other charges: 5% on a
    // subtotal of 200 is 10, whatever the order of the charges.
    double value = c.type == "percentage" ? subtotal * c.amount / 100 : c.amount;
    chargesTotal += value;
    charges.push_back({{"name", c.name}, {"amount", c.amount}, {"type", c.type}, {"value", cents(value)}});
    chargesSent.push_back({{"name", c.name}, {"amount", c.amount}, {"type", c.type}});
  }

  double computed = cents(subtotal + excludedTotal + chargesTotal);
  // Written as a negated comparison so that NaN, which compares false with everything, is refused
  // too. It tests the computed total even when an override will replace it.
  if (!(std::fabs(computed) <= http::kMaxAmount)) {
    fail(422, "The sale's total must be at most " + money(http::kMaxAmount));
  }
  // The override replaces the whole sum, taxes and charges included; computedTotal still records
  // what the lines came to.
  double total = in.totalOverride ? cents(*in.totalOverride) : computed;
  double paid = total;
  if (in.amountPaid) {
    double p = cents(*in.amountPaid);
    if (p <= 0) fail(422, "The amount paid must be above 0");
    // The half-cent margin absorbs floating-point noise, and min() then keeps the paid amount from
    // passing the total. Paying 20 of 50 leaves a balance of 30 and the status "Partially Paid";
    // without amountPaid the sale counts as paid in full.
    if (p > total + 0.005) fail(422, "The amount paid (" + money(p) + ") is more than the total of " + money(total));
    paid = std::min(p, total);
  }
  double balance = cents(total - paid);
  if (balance < 0.005) balance = 0;

  // The number is drawn only after the checks on totals and payment have passed.
  json order = {{"orderNumber", nextOrderNumber(db, owner.businessId)},
                {"placedAt", isoTime(now)},
                {"status", balance > 0 ? "Partially Paid" : "Completed"},
                {"paymentMethod", in.paymentMethod},
                {"currency", businessCurrency(db, owner.businessId)},
                {"createdBy", in.createdBy},
                {"lines", std::move(lines)},
                {"subtotal", cents(subtotal)},
                {"taxAmount", cents(excludedTotal)},
                {"taxes", taxes},
                {"taxesJson", http::dumpJson(taxes)},
                {"miscCharges", charges},
                {"miscChargesJson", http::dumpJson(chargesSent)},
                {"miscChargesTotal", cents(chargesTotal)},
                {"computedTotal", computed},
                {"totalAmount", total},
                {"amountPaid", paid},
                {"balanceDue", balance}};
  if (in.totalOverride) order["totalOverride"] = total;
  // Change is worked out only when no partial amount was given: 60 received for 52.50 gives 7.50.
  // Receiving less than the total gives 0, not a negative figure.
  if (in.amountReceived && !in.amountPaid) {
    order["amountReceived"] = cents(*in.amountReceived);
    order["changeDue"] = std::max(0.0, cents(*in.amountReceived - total));
  }
  if (customer) {
    order["customerId"] = *in.customerId;
    order["customer"] = {{"id", *in.customerId},
                         {"name", docText(*customer, "name")},
                         {"phone", docText(*customer, "phone")},
                         {"email", docText(*customer, "email")}};
    // Adds the full total, not just the part paid, to the customer's spent figure. A false result
    // means the figures were not updated, and it fails the sale before the order is inserted.
    if (!recordCustomerSale(db, {owner.businessId, ""}, *in.customerId, total, now)) {
      fail(404, "Customer not found");
    }
  }
  // Comes last, so an extra field with the same name as a computed one overwrites it.
  for (const auto& [key, value] : in.extra.items()) order[key] = value;
  return engine.insert(db, kOrdersCollection, owner, std::move(order), now);
}

namespace {

// The body is checked before the idempotent write begins. Products are read inside it, together
// with the writes that depend on them, and one reading of the clock serves the order, its line
// ids, the stock and the customer.
Reply checkout(Ctx& ctx, resources::Engine& engine) {
  Owner owner = requestOwner(ctx);
  Request req = readRequest(ctx.object());
  const int64_t now = ctx.now();
  return http::idempotentWrite(ctx, [&] {
    return http::created(recordOrder(ctx.db, engine, owner, saleOrder(ctx, owner, req), now),
                         "Order completed successfully");
  });
}

// An active product of the caller's branch whose barcode, else SKU, is exactly the code.
Reply lookup(Ctx& ctx) {
  Owner owner = requestOwner(ctx);
  std::string code = ctx.query("code");
  while (!code.empty() && code.back() == ' ') code.pop_back();
  // The loop above has removed trailing spaces, so a code of only spaces is empty by now and is
  // refused below. Spaces inside a code stay.
  code.erase(0, code.find_first_not_of(' '));
  if (code.empty()) fail(422, "code is required");
  if (code.size() > 200) fail(400, "code is too long");
  // The barcode goes first, so a code that is one product's barcode and another's SKU finds the
  // former. The SKU is tried only when the barcode gave no product.
  for (const char* column : {"barcode", "sku"}) {  // one of two fixed column names, never input
    std::string id;
    {
      // The column name is joined into the text because SQL parameters can stand only for values.
      // If several products share the code, the one with the highest seq wins.
      auto s = ctx.db.query(std::string("SELECT id FROM products WHERE business_id = ? AND branch_id = ? AND status = "
                                        "'active' AND ") +
                                column + " = ? ORDER BY seq DESC LIMIT 1",
                            owner.businessId, owner.branchId, code);
      if (s.step()) id = s.text(0);
      while (s.step()) {
      }
    }
    if (id.empty()) continue;
    if (auto p = products::findProduct(ctx.db, owner, id, ctx.svc.publicUrl)) return http::ok(*p);
  }
  fail(404, "No product found for barcode: " + code);
}

}  // namespace

}  // namespace pos

// The lambda's reference is to the registry's engine itself, not to the local name, so it stays
// valid after this function returns as long as that engine lives. The lookup needs no engine and
// is registered directly.
void registerCheckout(Registry& reg) {
  using http::Access;
  resources::Engine& engine = reg.engine;
  reg.route("POST", "/admin/pos/checkout", {Access::Business, {"pos_sales"}},
            [&engine](http::Ctx& ctx) { return pos::checkout(ctx, engine); });
  reg.route("GET", "/admin/pos/products/lookup", {Access::Business, {"pos_sales"}}, pos::lookup);
}

}  // namespace tolvaro
