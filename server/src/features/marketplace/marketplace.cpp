// The buyer's side of the wholesale marketplace: the listings of approved vendors, orders placed from the
// cart (one per vendor) or from the sale screen's quick order, and the buyer's own orders. Orders sit
// between two businesses, so they have tables of their own (store/migrations.cpp) rather than the
// one-business record store. The server prices every line itself; the client names listings and
// quantities only.
#include "features/marketplace/marketplace.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/products/catalogue.hpp"
#include "features/registry.hpp"
#include "http/idempotency.hpp"
#include "http/validate.hpp"
#include "resources/doc_values.hpp"

namespace tolvaro {

namespace marketplace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Takes wholesale orders from request to storage and reads them back as JSON. An order request
// passes from a route handler through readOrderRequest, which checks its shape without the
// database, to placeOrder, where priceOrder tests every line against its listing before the first
// write. Unit prices become whole cents in tierUnitCents and stay so until they are shown or
// compared with a limit. Stored rows are read by column position, so a column list and its JSON
// function must change together. markDelivered works later from the stored lines, not from the
// listings.
double tierDiscount(const json& tiers, int64_t qty) {
  double best = 0;
  // Starting at -1 lets a tier with a minimum of 0 qualify.
  double bestMin = -1;
  if (!tiers.is_array()) return 0;
  for (const auto& t : tiers) {
    if (!t.is_object()) continue;
    auto min = t.find("minQty");
    auto pct = t.find("discountPct");
    if (min == t.end() || pct == t.end() || !min->is_number() || !pct->is_number()) continue;
    const double m = min->get<double>();
    // The tiers may come in any order, since the largest reached minimum wins and not the last one
    // read. With 20 → 5% and 50 → 10%, a quantity of 30 gets 5 and 50 gets 10. If two tiers share
    // a minimum, the first one listed stays.
    if (static_cast<double>(qty) >= m && m > bestMin) {
      bestMin = m;
      best = pct->get<double>();
    }
  }
  return best;
}

// Rounds the base price to cents first, then the discounted price again. A base of 8.50 at 5% is
// 850 × 95 / 100 = 807.5, which goes up to 808 cents.
int64_t tierUnitCents(double basePrice, double discountPct) {
  const double baseCents = std::round(basePrice * 100);
  // The small allowance keeps products such as 1010 × 0.95 = 959.4999… on the half they mean.
  return static_cast<int64_t>(std::floor(baseCents * (100 - discountPct) / 100 + 0.5 + 1e-7));
}

namespace {

// The refusal in readOrderRequest spells this number out in its text, so change both together.
constexpr size_t kMaxLines = 200;
constexpr const char* kCounter = "wholesale_orders";

// For output and for the limit check; sums and line subtotals are worked out in whole cents, so no
// rounding error builds up over an order.
double money(int64_t cents) { return static_cast<double>(cents) / 100; }

std::string count(int64_t n) { return std::to_string(n); }

// Parsing runs without exceptions: text that is not JSON gives the fallback, so one bad stored
// value does not break a whole list. Valid JSON of another type is passed on as it is, which is
// why tierDiscount tests for an array itself.
json parsed(const std::string& text, json fallback) {
  json j = json::parse(text, nullptr, false);
  return j.is_discarded() ? fallback : j;
}

// A database NULL stays null in the answer, so the client can tell "not set" from an empty text or
// a zero.
json nullableText(const store::Stmt& s, int col) { return s.isNull(col) ? json(nullptr) : json(s.text(col)); }
json nullableNumber(const store::Stmt& s, int col) { return s.isNull(col) ? json(nullptr) : json(s.dbl(col)); }

// listingJson reads these by position, so a new column goes at the end or every index after it
// must move. The query has to name vendor_listings l and businesses b.
const std::string kListingColumns =
    "l.id, l.product_name, l.description, l.base_price, l.moq, l.unit, l.category, l.image_url, l.is_active, "
    "l.meta, l.price_tiers, l.delivery_charge, l.delivery_payment_methods, l.stock, l.vendor_business_id, b.name, "
    "b.country, b.business_category";

// Expects a row selected with kListingColumns. Meta and tiers are stored as JSON text and go out
// as real JSON, falling back to an empty object and an empty list; a null stock means the vendor
// keeps no count.
json listingJson(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"productName", s.text(1)},
          {"description", s.text(2)},
          {"basePrice", s.dbl(3)},
          {"moq", s.i64(4)},
          {"unit", s.text(5)},
          {"category", s.text(6)},
          {"imageUrl", s.text(7)},
          {"isActive", s.i64(8) != 0},
          {"meta", parsed(s.text(9), json::object())},
          {"priceTiers", parsed(s.text(10), json::array())},
          {"deliveryCharge", nullableNumber(s, 11)},
          {"deliveryPaymentMethods", nullableText(s, 12)},
          {"stock", s.isNull(13) ? json(nullptr) : json(s.i64(13))},
          {"vendorBusinessId", s.text(14)},
          {"vendorBusiness", {{"name", s.text(15)}, {"country", s.text(16)}}},
          {"vendorCategory", s.text(17)}};
}

// The business and branch a request acts for, as here() works them out.
struct Here {
  std::string businessId, branchId;
};

// A user without a branch acts for the main one, which goes by the business's own id. Code below
// relies on this when it compares branchId with businessId.
Here here(const Ctx& ctx) {
  const auto& u = ctx.user();
  if (u.businessId.empty()) fail(403, "A business account is required");
  return {u.businessId, u.branchId.empty() ? u.businessId : u.branchId};
}

// Active listings of vendors whose profile is active and whose business is "Active", the caller's own
// left out; ?businessType= keeps one vendor category (any case).
Reply listMarketplace(Ctx& ctx) {
  const Here h = here(ctx);
  const std::string type = http::trim(ctx.query("businessType"));
  if (type.size() > http::kMaxText) fail(400, "businessType is too long");
  // The type is bound twice: the first test switches the category filter off when no type was
  // asked for, the second compares it.
  auto s = ctx.db.query("SELECT " + kListingColumns +
                            " FROM vendor_listings l JOIN vendor_profiles p ON p.business_id = l.vendor_business_id "
                            "JOIN businesses b ON b.id = l.vendor_business_id "
                            "WHERE l.is_active = 1 AND p.status = 'active' AND b.status = 'Active' "
                            "AND l.vendor_business_id <> ? AND (? = '' OR b.business_category = ? COLLATE NOCASE) "
                            "ORDER BY l.seq",
                        h.businessId, type, type);
  json out = json::array();
  while (s.step()) out.push_back(listingJson(s));
  return http::ok(out);
}

// A missing key and an explicit null both count as not given and come back empty; other values go
// through http::textValue under the key's name and are trimmed.
std::string optText(const json& b, const char* key, size_t max) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key, max));
}

// Checks shape only: presence, types, the number of lines and the phone's form. Whether the vendor
// and listings exist, and whether the quantities suit them, is left to priceOrder, which can name
// the product in its refusal.
OrderRequest readOrderRequest(const json& b) {
  OrderRequest r;
  auto vendor = b.find("vendorBusinessId");
  if (vendor == b.end() || vendor->is_null()) fail(422, "vendorBusinessId is required");
  r.vendorId = http::trim(http::textValue(*vendor, "vendorBusinessId"));
  // Tested again after trimming, since a text of spaces alone passes the first check.
  if (r.vendorId.empty()) fail(422, "vendorBusinessId is required");
  auto lines = b.find("lines");
  if (lines == b.end() || !lines->is_array()) fail(400, "lines must be a list");
  if (lines->empty()) fail(422, "An order needs at least one line");
  if (lines->size() > kMaxLines) fail(400, "An order may have at most 200 lines");
  size_t n = 0;
  for (const auto& l : *lines) {
    // Lines are counted from 1 in the messages, as a person would count them.
    const std::string where = "Line " + std::to_string(++n);
    if (!l.is_object()) fail(400, where + " must be an object");
    auto id = l.find("listingId");
    if (id == l.end() || !id->is_string() || id->get<std::string>().empty()) fail(400, where + ": listingId must be text");
    auto q = l.find("qty");
    if (q == l.end() || q->is_null()) fail(422, where + ": qty is required");
    // A quantity of 3.0 becomes 3 and 2.5 becomes the marker -1, which priceOrder refuses by name.
    // Zero passes here and fails there against the minimum.
    const double qty = http::amountValue(*q, where + ": qty");
    // Whole quantities only; the check against the listing (which names the product) comes later.
    r.lines.push_back({id->get<std::string>(), qty == std::floor(qty) ? static_cast<int64_t>(qty) : -1});
  }
  r.notes = optText(b, "notes", http::kMaxLongText);
  r.contactName = optText(b, "contactName", http::kMaxText);
  r.contactPhone = optText(b, "contactPhone", http::kMaxText);
  r.deliveryAddress = optText(b, "deliveryAddress", http::kMaxText);
  // The phone is optional, so its form is checked only when one was given.
  if (!r.contactPhone.empty() && !http::isE164Phone(r.contactPhone)) fail(422, "contactPhone is not a valid phone number");
  return r;
}

std::string nextOrderNumber(store::Connection& db) {
  return resources::nextRecordNumber(db, kCounter, "", "WO-");
}

// One checked line with the listing's name, unit and price as they are at this moment. placeOrder
// copies them into the order's lines, so a later change to the listing leaves the order as it was.
struct Priced {
  std::string listingId, productName, unit;
  int64_t qty, unitCents, subtotalCents;
  double discountPct;
  bool keepsStock;
};

// Checks the order against the vendor and its listings and prices each line; changes nothing.
std::vector<Priced> priceOrder(store::Connection& db, const Buyer& buyer, const OrderRequest& r) {
  if (r.vendorId == buyer.businessId) fail(422, "You cannot order from your own business");
  {
    auto s = db.query("SELECT b.name, b.status, COALESCE(p.status, '') FROM businesses b "
                      "LEFT JOIN vendor_profiles p ON p.business_id = b.id WHERE b.id = ?",
                      r.vendorId);
    // The left join keeps a business that has no vendor profile, with an empty status in its
    // place. Such a business gets the same 404 as an unknown id.
    if (!s.step() || s.text(2).empty()) fail(404, "Vendor not found");
    // The two statuses are spelled differently: "Active" for the business, "active" for the vendor
    // profile.
    if (s.text(1) != "Active" || s.text(2) != "active") fail(409, s.text(0) + " is not taking orders");
  }
  std::vector<Priced> out;
  std::set<std::string> seen;
  for (const auto& line : r.lines) {
    auto s = db.query("SELECT product_name, base_price, moq, unit, is_active, price_tiers, stock, vendor_business_id "
                      "FROM vendor_listings WHERE id = ?",
                      line.listingId);
    if (!s.step()) fail(404, "Listing not found: " + line.listingId);
    const std::string name = s.text(0), unit = s.text(3);
    // Keeps an order to a single vendor, since the order row has room for one.
    if (s.text(7) != r.vendorId) fail(422, name + " is not sold by this vendor");
    // The stock test below looks at one line at a time. With 10 in stock, two lines of 6 for the
    // same listing would each pass and together take 12, so a repeated listing is refused.
    if (!seen.insert(line.listingId).second) fail(422, name + " is named more than once");
    if (s.i64(4) == 0) fail(409, name + " is no longer offered");
    // Must come before the minimum test, or a fractional quantity would be reported as too small
    // an order.
    if (line.qty < 0) fail(422, name + ": the quantity must be a whole number");
    const int64_t moq = s.i64(2);
    // The second test still refuses zero when a listing's own minimum is 0.
    if (line.qty < moq || line.qty < 1) fail(422, name + ": the minimum order is " + count(moq) + " " + unit);
    const bool keepsStock = !s.isNull(6);
    // An order for exactly what is left is accepted. A NULL stock means no count is kept, so there
    // is no limit to test.
    if (keepsStock && line.qty > s.i64(6)) fail(409, name + ": only " + count(s.i64(6)) + " " + unit + " in stock");
    // The tier depends on this line's quantity alone; quantities of other lines do not add up
    // towards it.
    const double pct = tierDiscount(parsed(s.text(5), json::array()), line.qty);
    const int64_t unitCents = tierUnitCents(s.dbl(1), pct);
    // The product is tested as a double first, so the whole-number multiplication in the next step
    // runs only for amounts within http::kMaxAmount.
    if (!(money(unitCents) * static_cast<double>(line.qty) <= http::kMaxAmount)) fail(422, name + ": the amount is too large");
    out.push_back({line.listingId, name, unit, line.qty, unitCents, unitCents * line.qty, pct, keepsStock});
  }
  return out;
}

// orderJson reads these by position. The rider's name comes from ru, right after the assigned user
// id.
const std::string kOrderColumns =
    "o.id, o.order_number, o.status, o.total_cents, o.notes, o.contact_name, o.contact_phone, o.delivery_address, "
    "o.created_at, o.delivery_charge, o.delivery_payment_methods, o.buyer_business_id, bb.name, o.vendor_business_id, "
    "vb.name, o.assigned_user_id, ru.name, o.payment_method, o.payment_note, o.proof_image_url, o.payment_proof_url";
// The left join keeps orders that have no rider yet. The two inner joins mean an order shows up
// only while both its businesses exist.
const std::string kOrderFrom =
    " FROM wholesale_orders o JOIN businesses bb ON bb.id = o.buyer_business_id "
    "JOIN businesses vb ON vb.id = o.vendor_business_id LEFT JOIN users ru ON ru.id = o.assigned_user_id";

// Binds the arguments from the first placeholder on, so a statement built around a filter may hold
// the condition once and no placeholder of its own before it. The condition becomes part of the
// SQL text, so values belong in args.
store::Stmt filtered(store::Connection& db, const std::string& sql, const OrderFilter& f) {
  store::Stmt s = db.prepare(sql);
  int i = 0;
  for (const auto& a : f.args) s.bind(++i, a);
  return s;
}

// Leaves two things for readOrders to fill in: both e-mails, blank here, and the empty list of
// lines. When a rider is assigned but the user row is gone, assignedUser is still an object, with
// an empty fullName.
json orderJson(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"orderNumber", s.text(1)},
          {"status", s.text(2)},
          {"total", money(s.i64(3))},
          {"notes", s.text(4)},
          {"contactName", s.text(5)},
          {"contactPhone", s.text(6)},
          {"deliveryAddress", s.text(7)},
          {"createdAt", s.text(8)},
          {"deliveryCharge", nullableNumber(s, 9)},
          {"deliveryPaymentMethods", nullableText(s, 10)},
          {"buyerBusinessId", s.text(11)},
          {"buyerBusiness", {{"name", s.text(12)}, {"email", ""}}},
          {"vendorBusinessId", s.text(13)},
          {"vendorBusiness", {{"name", s.text(14)}, {"email", ""}}},
          {"assignedUserId", nullableText(s, 15)},
          {"assignedUser", s.isNull(15) ? json(nullptr) : json{{"fullName", s.isNull(16) ? "" : s.text(16)}}},
          {"paymentMethod", nullableText(s, 17)},
          {"paymentNote", nullableText(s, 18)},
          {"proofImageUrl", nullableText(s, 19)},
          {"paymentProofUrl", nullableText(s, 20)},
          {"lines", json::array()}};
}

}  // namespace

// An unknown vendor gives an empty list, the same as a vendor without listings.
json vendorListings(store::Connection& db, const std::string& vendorId) {
  auto s = db.query("SELECT " + kListingColumns +
                        " FROM vendor_listings l JOIN businesses b ON b.id = l.vendor_business_id "
                        "WHERE l.vendor_business_id = ? ORDER BY l.seq",
                    vendorId);
  json out = json::array();
  while (s.step()) out.push_back(listingJson(s));
  return out;
}

// Looks the listing up by id alone, so an inactive one is found as well.
std::optional<json> vendorListing(store::Connection& db, const std::string& id) {
  auto s = db.query("SELECT " + kListingColumns +
                        " FROM vendor_listings l JOIN businesses b ON b.id = l.vendor_business_id WHERE l.id = ?",
                    id);
  if (!s.step()) return std::nullopt;
  return listingJson(s);
}

// Builds the answer in steps: the orders, then their lines, then the e-mails of the buyers and of
// the vendors. Each query repeats the same filter instead of asking once per order.
json readOrders(store::Connection& db, const OrderFilter& f) {
  json out = json::array();
  {
    auto s = filtered(db, "SELECT " + kOrderColumns + kOrderFrom + " WHERE " + f.where + " ORDER BY o.seq DESC", f);
    while (s.step()) out.push_back(orderJson(s));
  }
  // Without orders there is nothing to attach, so the other three queries are spared.
  if (out.empty()) return out;
  {
    // The lines come in the orders' own order, so each one joins the order being filled; CROSS JOIN keeps
    // the orders' index as the outer loop.
    auto l = filtered(db,
                      "SELECT l.order_id, l.id, l.listing_id, l.product_name, l.qty, l.unit_price_cents, "
                      "l.subtotal_cents, l.discount_pct, l.unit FROM wholesale_orders o "
                      "CROSS JOIN wholesale_order_lines l ON l.order_id = o.id WHERE " +
                          f.where + " ORDER BY o.seq DESC, l.position",
                      f);
    // Index of the order being filled. It only moves forward, which works because both queries
    // sort by o.seq descending. For orders C, B, A where B has no lines, it goes from C past B to
    // A.
    size_t at = 0;
    while (l.step()) {
      const std::string orderId = l.text(0);
      while (at < out.size() && out[at]["id"].get_ref<const std::string&>() != orderId) ++at;
      // A line whose order is not in the list ends the merge instead of reading past its end.
      if (at == out.size()) break;
      out[at]["lines"].push_back({{"id", l.text(1)},
                                  {"listingId", l.text(2)},
                                  {"productName", l.text(3)},
                                  {"qty", l.i64(4)},
                                  {"unitPrice", money(l.i64(5))},
                                  {"subtotal", money(l.i64(6))},
                                  {"discountPct", l.dbl(7)},
                                  {"unit", l.text(8)}});
    }
  }
  // Each business's first owner account, for both sides of every order.
  std::map<std::string, std::string> emails;
  {
    // Sorted newest first, and each row overwrites the one before it, so the address left for a
    // business is that of its oldest admin. Turning the sort round would pick the newest.
    auto e = filtered(db,
                      "SELECT business_id, email FROM users WHERE role = 'admin' AND business_id IN ("
                      "SELECT o.buyer_business_id FROM wholesale_orders o WHERE " +
                          f.where + ") ORDER BY created_at DESC, id DESC",
                      f);
    while (e.step()) emails[e.text(0)] = e.text(1);
  }
  {
    // The same for the vendors, into the same map; a business that buys in one order and sells in
    // another gets the same address from both queries.
    auto e = filtered(db,
                      "SELECT business_id, email FROM users WHERE role = 'admin' AND business_id IN ("
                      "SELECT o.vendor_business_id FROM wholesale_orders o WHERE " +
                          f.where + ") ORDER BY created_at DESC, id DESC",
                      f);
    while (e.step()) emails[e.text(0)] = e.text(1);
  }
  for (auto& o : out) {
    // A business without an admin account is not in the map and keeps the blank e-mail from
    // orderJson.
    auto b = emails.find(o["buyerBusinessId"].get<std::string>());
    if (b != emails.end()) o["buyerBusiness"]["email"] = b->second;
    auto v = emails.find(o["vendorBusinessId"].get<std::string>());
    if (v != emails.end()) o["vendorBusiness"]["email"] = v->second;
  }
  return out;
}

// Goes through readOrders with a filter for one id, so a single order has the same shape as one in
// a list.
std::optional<json> readOrder(store::Connection& db, const std::string& id) {
  json list = readOrders(db, {"o.id = ?", {id}});
  if (list.empty()) return std::nullopt;
  return list[0];
}

namespace {

}  // namespace

// Pricing comes first and may throw; all writes follow it: the order row, then each line together
// with its stock. The one time passed in serves for both the id and created_at.
json placeOrder(store::Connection& db, const Buyer& buyer, const OrderRequest& r, int64_t now) {
  const std::vector<Priced> lines = priceOrder(db, buyer, r);
  int64_t total = 0;
  for (const auto& l : lines) total += l.subtotalCents;
  // The delivery terms are kept as the vendor set them (the highest charge of the order's listings) but
  // not added to the total: the buyer's pages show the goods' total only.
  std::optional<double> charge;
  // Unlike the charge, the payment methods come from the first line whose listing names any.
  std::optional<std::string> methods;
  for (const auto& l : lines) {
    auto s = db.query("SELECT delivery_charge, delivery_payment_methods FROM vendor_listings WHERE id = ?", l.listingId);
    if (!s.step()) continue;
    // With charges of 4.00 and 6.50 the order keeps 6.50. Listings without a charge are passed
    // over, and if none has one the order's charge stays NULL.
    if (!s.isNull(0) && (!charge || s.dbl(0) > *charge)) charge = s.dbl(0);
    if (!s.isNull(1) && !methods) methods = s.text(1);
  }
  const std::string id = resources::newId(now);
  // Taken after priceOrder has accepted every line, so a refused order does not reach the counter.
  const std::string number = nextOrderNumber(db);
  auto ins = db.prepare(
      "INSERT INTO wholesale_orders(id, order_number, buyer_business_id, buyer_branch_id, buyer_user_id, "
      "vendor_business_id, status, total_cents, notes, contact_name, contact_phone, delivery_address, "
      "delivery_charge, delivery_payment_methods, created_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?, ?, ?, ?, ?, ?)");
  // Fills placeholders 1 to 11; the status is a literal and takes none. The charge, the methods
  // and the time follow as 12, 13 and 14, so a new column here shifts those numbers.
  ins.bindAll(id, number, buyer.businessId, buyer.branchId, buyer.userId, r.vendorId, total, r.notes, r.contactName,
              r.contactPhone, r.deliveryAddress);
  if (charge) ins.bind(12, *charge);
  else ins.bind(12, nullptr);
  if (methods) ins.bind(13, *methods);
  else ins.bind(13, nullptr);
  ins.bind(14, isoTime(now));
  ins.run();
  int position = 0;
  for (const auto& l : lines) {
    // The line's id is the order's id with its position, counted from 0, and readOrders sorts by
    // that position.
    db.query("INSERT INTO wholesale_order_lines(id, order_id, position, listing_id, product_name, unit, qty, "
             "unit_price_cents, discount_pct, subtotal_cents) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             id + "-" + std::to_string(position), id, position, l.listingId, l.productName, l.unit, l.qty, l.unitCents,
             l.discountPct, l.subtotalCents)
        .run();
    ++position;
    if (l.keepsStock) {
      // Subtracts from the value in the table. The result stays at zero or above as long as this
      // runs in the same transaction as the check in priceOrder and each listing appears once in
      // the order.
      db.query("UPDATE vendor_listings SET stock = stock - ? WHERE id = ? AND vendor_business_id = ?", l.qty,
               l.listingId, r.vendorId)
          .run();
    }
  }
  // The dereference relies on the row just written and on both businesses existing, because the
  // read joins them.
  return *readOrder(db, id);
}

namespace {

Reply postOrder(Ctx& ctx) {
  const Here h = here(ctx);
  // The body is read before the write begins, so a malformed request is refused without entering
  // it.
  OrderRequest r = readOrderRequest(ctx.object());
  const int64_t now = ctx.now();
  return http::idempotentWrite(ctx, [&] {
    return http::created(placeOrder(ctx.db, {h.businessId, h.branchId, ctx.user().userId}, r, now), "Order placed");
  });
}

// The quick order from the sale screen: the contact is the user, the phone and address the buyer's own.
Reply postQuickOrder(Ctx& ctx) {
  const Here h = here(ctx);
  const json& body = ctx.object();
  // Passes on just the vendor and the lines, so contact fields sent by the client have no effect
  // here. A missing field becomes null and gets the same refusal as in a normal order.
  OrderRequest r = readOrderRequest(json{{"vendorBusinessId", body.value("vendorBusinessId", json(nullptr))},
                                  {"lines", body.value("lines", json(nullptr))}});
  r.contactName = ctx.user().name;
  {
    // The join also asks that the branch belongs to this business; otherwise its phone comes back
    // empty and the business's own is used.
    auto s = ctx.db.query("SELECT b.phone, COALESCE(br.phone, '') FROM businesses b "
                          "LEFT JOIN branches br ON br.id = ? AND br.business_id = b.id WHERE b.id = ?",
                          h.branchId, h.businessId);
    // A side branch's phone wins when it has one. The main branch uses the business's phone
    // directly.
    if (s.step()) r.contactPhone = h.branchId != h.businessId && !s.text(1).empty() ? s.text(1) : s.text(0);
  }
  // The settings' address: the branch's own record over the main one's.
  for (const std::string& branch : {h.branchId, h.businessId}) {
    auto s = ctx.db.query("SELECT json_extract(data, '$.address') FROM records WHERE collection = 'businessSettings' "
                          "AND business_id = ? AND branch_id = ? ORDER BY seq LIMIT 1",
                          h.businessId, branch);
    // An empty address counts as not set, so the search goes on to the main branch. For a user of
    // the main branch both rounds look at the same record.
    if (s.step() && !s.isNull(0) && !s.text(0).empty()) {
      r.deliveryAddress = s.text(0);
      break;
    }
  }
  const int64_t now = ctx.now();
  return http::idempotentWrite(ctx, [&] {
    return http::created(placeOrder(ctx.db, {h.businessId, h.branchId, ctx.user().userId}, r, now), "Wholesale order placed");
  });
}

// The caller's business and branch's orders, newest first.
Reply myOrders(Ctx& ctx) {
  const Here h = here(ctx);
  // Both conditions are needed: orders placed by other branches of the same business are left out.
  return http::ok(readOrders(ctx.db, {"o.buyer_business_id = ? AND o.buyer_branch_id = ?", {h.businessId, h.branchId}}));
}

}  // namespace

bool markDelivered(store::Connection& db, const std::string& orderId, int64_t nowMs) {
  std::string buyer, branch, vendorName, status;
  // Taken from products_created, which is kept apart from the status: it records that the
  // catalogue was stocked, not that the order arrived.
  bool stocked = false;
  {
    auto s = db.query("SELECT o.buyer_business_id, o.buyer_branch_id, o.status, o.products_created, b.name "
                      "FROM wholesale_orders o JOIN businesses b ON b.id = o.vendor_business_id WHERE o.id = ?",
                      orderId);
    if (!s.step()) return false;
    buyer = s.text(0);
    branch = s.text(1);
    status = s.text(2);
    stocked = s.i64(3) != 0;
    vendorName = s.text(4);
  }
  if (status == "cancelled") return false;
  // An order already marked delivered keeps its first delivered_at.
  if (status != "delivered") {
    db.query("UPDATE wholesale_orders SET status = 'delivered', delivered_at = ? WHERE id = ?", isoTime(nowMs), orderId)
        .run();
  }
  // A repeated call ends here with true and adds no second set of products. An order that is
  // delivered but not yet stocked goes on and gets its products.
  if (stocked) return true;
  auto l = db.query("SELECT product_name, qty, unit_price_cents FROM wholesale_order_lines WHERE order_id = ? "
                    "ORDER BY position",
                    orderId);
  int64_t at = nowMs;
  while (l.step()) {
    const double unit = money(l.i64(2));
    // Cost and selling price both start at the unit price paid, after the discount.
    json doc = {{"name", l.text(0)},  {"status", "pending"}, {"stock", l.i64(1)},     {"cost", unit},
                {"price", unit},      {"supplier", vendorName}, {"source", "wholesale"}, {"wholesaleOrderId", orderId}};
    // Each product gets a time one millisecond after the one before, so they keep the order of the
    // lines.
    products::addProduct(db, {buyer, branch}, doc, at++);
  }
  // Set once every product is in. If the caller's transaction is rolled back, the products and
  // this mark go together.
  db.query("UPDATE wholesale_orders SET products_created = 1 WHERE id = ?", orderId).run();
  return true;
}

}  // namespace marketplace

// Defined in seed.cpp and declared here instead of in a header, so the two signatures must be kept
// alike by hand.
void registerMarketplaceSeed(Registry& reg);
void registerVendorSelling(Registry& reg);

void registerMarketplace(Registry& reg) {
  using http::Access;
  // One guard for all four buyer routes: a business account with the vendor-buyer permission.
  const http::Guard buyer{Access::Business, {"access_vendor_buyer"}};
  reg.route("GET", "/admin/vendor/marketplace", buyer, marketplace::listMarketplace);
  reg.route("POST", "/admin/vendor/orders", buyer, marketplace::postOrder);
  reg.route("POST", "/admin/vendor/wholesale-orders", buyer, marketplace::postQuickOrder);
  reg.route("GET", "/admin/vendor/orders/mine", buyer, marketplace::myOrders);
  registerVendorSelling(reg);
  registerMarketplaceSeed(reg);
}

}  // namespace tolvaro
