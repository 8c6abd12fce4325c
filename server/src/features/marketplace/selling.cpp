// The vendor's side of the wholesale marketplace and its riders:
//   GET/POST     /admin/vendor/profile               the business's profile; a new one is live at once
//   GET/POST     /admin/vendor/listings              written only while the profile is "active"
//   PATCH/DELETE /admin/vendor/listings/{id}
//   GET          /admin/vendor/orders/incoming       the vendor's orders, newest first
//   PATCH        /admin/vendor/orders/{id}/status    {status}: confirmed, shipped or cancelled
//   PATCH        /admin/vendor/orders/{id}/assign    {riderId} ("handle_deliveries")
//   GET          /admin/vendor/dashboard             seller counts; buyer figures for a buyer
//   GET          /admin/vendor/rider/deliveries      the caller's assigned orders
//   GET          /admin/vendor/rider/dashboard
//   PATCH        /admin/vendor/rider/orders/{id}/pickup, /deliver
// Every status change goes through one machine (moveOrder), in one transaction.
#include <algorithm>
#include <cmath>
#include <set>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/marketplace/marketplace.hpp"
#include "features/registry.hpp"
#include "http/uploads.hpp"
#include "http/validate.hpp"
#include "http/web_routes.hpp"

namespace tolvaro {

namespace marketplace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The two tables share no target status. A rider may pick up straight from confirmed, skipping
// shipped. Nothing leads out of delivered or cancelled, and a shipped order can no longer be
// cancelled. Asking for the status an order already has is refused too, so a repeated cancel
// cannot return stock twice.
bool mayMove(bool rider, const std::string& from, const std::string& to) {
  if (rider) {
    return (to == "out_for_delivery" && (from == "confirmed" || from == "shipped")) ||
           (to == "delivered" && from == "out_for_delivery");
  }
  return (from == "pending" && (to == "confirmed" || to == "cancelled")) ||
         (from == "confirmed" && (to == "shipped" || to == "cancelled"));
}

namespace {

// The words readStatus accepts. Being listed here does not make a move legal: a vendor sending
// "delivered" passes this check and is then refused by mayMove.
const std::vector<std::string> kStatuses = {"pending", "confirmed", "shipped", "out_for_delivery", "delivered", "cancelled"};

// For messages to people, so "out_for_delivery" reads "out for delivery". Stored and compared
// values keep the underscores.
std::string label(const std::string& status) {
  std::string out = status;
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

}  // namespace

// Opens no transaction of its own: the status is read and written in separate statements, so
// callers open one first and commit after it returns.
json moveOrder(store::Connection& db, const Mover& m, const std::string& orderId, const std::string& to,
               const Delivery& d, int64_t now) {
  std::string from;
  {
    // A rider must also be the one assigned. An unknown order, another vendor's order and another
    // rider's order all give the same 404, so the answer does not tell which it was.
    auto s = m.rider ? db.query("SELECT status FROM wholesale_orders WHERE id = ? AND vendor_business_id = ? "
                                "AND assigned_user_id = ?",
                                orderId, m.businessId, m.userId)
                     : db.query("SELECT status FROM wholesale_orders WHERE id = ? AND vendor_business_id = ?", orderId,
                                m.businessId);
    if (!s.step()) fail(404, "Order not found");
    from = s.text(0);
  }
  if (!mayMove(m.rider, from, to)) fail(409, "An order that is " + label(from) + " cannot become " + label(to));
  const std::string at = isoTime(now);
  if (to == "out_for_delivery") {
    db.query("UPDATE wholesale_orders SET status = ?, picked_up_at = ? WHERE id = ? AND vendor_business_id = ?", to, at,
             orderId, m.businessId)
        .run();
  } else if (to == "delivered") {
    // Turns an empty text into an empty optional, so a payment note or payment proof that was not
    // sent is not passed on as a blank text.
    auto opt = [](const std::string& v) { return v.empty() ? std::optional<std::string>() : std::optional(v); };
    // This statement leaves the status alone; the call to markDelivered that follows carries the
    // order on from here.
    db.query("UPDATE wholesale_orders SET payment_method = ?, payment_note = ?, proof_image_url = ?, "
             "payment_proof_url = ? WHERE id = ? AND vendor_business_id = ?",
             d.paymentMethod, opt(d.paymentNote), d.proofImageUrl, opt(d.paymentProofUrl), orderId, m.businessId)
        .run();
    markDelivered(db, orderId, now);
  } else if (to == "cancelled") {
    db.query(
          "UPDATE wholesale_orders SET status = 'cancelled', cancelled_at = ? WHERE id = ? AND vendor_business_id = ?",
          at, orderId, m.businessId)
        .run();
    // Only listings of this vendor that still exist and keep a count get their quantity back.
    db.query("UPDATE vendor_listings SET stock = stock + (SELECT SUM(l.qty) FROM wholesale_order_lines l "
             "WHERE l.order_id = ? AND l.listing_id = vendor_listings.id) "
             "WHERE stock IS NOT NULL AND vendor_business_id = ? AND id IN "
             "(SELECT listing_id FROM wholesale_order_lines WHERE order_id = ?)",
             orderId, m.businessId, orderId)
        .run();
  } else {
    // After mayMove, only confirmed and shipped can get here. Neither has a time column set.
    db.query("UPDATE wholesale_orders SET status = ? WHERE id = ? AND vendor_business_id = ?", to, orderId,
             m.businessId)
        .run();
  }
  // Read back after the updates, so the caller gets the stored state. The dereference relies on
  // the row having been found at the top of the function.
  return *readOrder(db, orderId);
}

namespace {

// The error messages in readMeta and readListing spell these limits out as 20, 200 and 20, so a
// changed value needs its message changed too.
constexpr size_t kMaxMeta = 20;
constexpr size_t kMaxShort = 200;
constexpr size_t kMaxTiers = 20;

// The business that scopes the queries here comes from the signed-in user, not from the request
// body or path. A user without one gets 403.
const std::string& businessOf(const Ctx& ctx) {
  if (ctx.user().businessId.empty()) fail(403, "A business account is required");
  return ctx.user().businessId;
}

// A missing key, a null and a text of blanks all come back empty, so callers test for empty to
// enforce a required field. A caller cannot tell "not sent" from "sent blank".
std::string text(const json& b, const char* key, size_t max = http::kMaxText) {
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return {};
  return http::trim(http::textValue(*it, key, max));
}

// Links are rebuilt from the upload's key, so the stored form does not depend on how the client
// wrote it.
std::string uploadLink(const Ctx& ctx, const std::string& key) { return ctx.svc.publicUrl + "/api/v1/uploads/" + key; }

// An object of at most 20 short texts.
json readMeta(const json& b) {
  auto it = b.find("meta");
  if (it == b.end() || it->is_null()) return json::object();
  if (!it->is_object()) fail(422, "meta must be an object of texts");
  // The count is checked before the loop, so an oversized object is refused without looking at its
  // entries.
  if (it->size() > kMaxMeta) fail(422, "meta may hold at most 20 values");
  json out = json::object();
  for (const auto& [k, v] : it->items()) {
    // A name of blanks is refused, but an accepted name is kept as sent, with its outer spaces.
    // Values are trimmed before they are measured and stored.
    if (http::utf8Length(k) > kMaxShort || http::trim(k).empty()) fail(422, "meta names must be short texts");
    // Numbers and booleans are refused rather than converted: {"size": 5} fails, {"size": "5"}
    // passes.
    if (!v.is_string()) fail(422, "meta." + k.substr(0, kMaxShort) + " must be text");
    const std::string value = http::trim(v.get<std::string>());
    if (http::utf8Length(value) > kMaxShort) fail(422, "meta." + k + " must be at most 200 characters");
    out[k] = value;
  }
  return out;
}

// ----------------------------------------------------------------------------------------------- profile

struct Profile {
  // A business without a profile keeps false and an empty status. That equals neither "suspended"
  // nor "active", so such a business may post a profile but may not change listings.
  bool exists = false;
  std::string status;
};

Profile profileOf(store::Connection& db, const std::string& businessId) {
  auto s = db.query("SELECT status FROM vendor_profiles WHERE business_id = ?", businessId);
  if (!s.step()) return {};
  return {true, s.text(0)};
}

// Legal fields and meta are the vendor's own: no buyer's answer reads this.
json profileJson(store::Connection& db, const std::string& businessId) {
  // The category is stored with the business and not with the profile, hence the join.
  auto s = db.query("SELECT p.description, b.business_category, p.website, p.phone, p.address, p.registration_number, "
                    "p.tax_id, p.owner_national_id, p.meta, p.status, p.suspension_reason, p.created_at, p.updated_at "
                    "FROM vendor_profiles p JOIN businesses b ON b.id = p.business_id WHERE p.business_id = ?",
                    businessId);
  // No profile yet gives a JSON null, so getProfile answers successfully with null instead of a
  // 404.
  if (!s.step()) return nullptr;
  // With exceptions switched off, unreadable text yields a discarded value. That is not an object,
  // so the answer falls back to {} below.
  json meta = json::parse(s.text(8), nullptr, false);
  return {{"businessDescription", s.text(0)},
          {"vendorCategory", s.text(1)},
          {"website", s.text(2)},
          {"phone", s.text(3)},
          {"address", s.text(4)},
          {"registrationNumber", s.text(5)},
          {"taxId", s.text(6)},
          {"ownerNationalId", s.text(7)},
          {"meta", meta.is_object() ? meta : json::object()},
          {"status", s.text(9)},
          {"suspensionReason", s.text(10).empty() ? json(nullptr) : json(s.text(10))},
          {"createdAt", s.text(11)},
          {"updatedAt", s.isNull(12) ? json(nullptr) : json(s.text(12))}};
}

// A legal field: typed text, or a document the business uploaded here (stored as its key).
std::string legalField(Ctx& ctx, const json& b, const char* key, const std::string& name) {
  const std::string v = text(b, key);
  if (v.empty()) fail(422, name + " is required");
  // The result is either the typed text or an upload key, and both go into the same column. This
  // lookup must come before the check below, which would otherwise refuse the business's own
  // uploads.
  if (auto upload = http::businessUploadKey(ctx.db, businessOf(ctx), v)) {
    http::makeUploadPrivate(ctx.db, businessOf(ctx), *upload);  // a scan of a legal document
    return *upload;
  }
  // Whatever still looks like an upload here was not matched to this business. Storing it as typed
  // text would leave a reference to a file the business does not own.
  if (http::isUploadKey(v) || v.find("/uploads/") != std::string::npos)
    fail(422, name + " must be typed or a document uploaded by this business");
  return v;
}

Reply getProfile(Ctx& ctx) { return http::ok(profileJson(ctx.db, businessOf(ctx))); }

// Creates or replaces the whole profile. Unlike patchListing, it merges nothing: an optional field
// left out is stored empty, and the three legal fields must be sent every time.
Reply postProfile(Ctx& ctx) {
  const std::string& biz = businessOf(ctx);
  const json& b = ctx.object();
  // vendorCategory is the platform's to assign: a posted one is ignored.
  const std::string description = text(b, "businessDescription", http::kMaxLongText);
  const std::string website = text(b, "website");
  if (!website.empty() && !http::isWebLink(website)) fail(422, "website must be an http(s) address");
  const std::string phone = text(b, "phone");
  if (!phone.empty() && !http::isE164Phone(phone)) fail(422, "phone is not a valid phone number");
  const std::string address = text(b, "address");
  const std::string registration = legalField(ctx, b, "registrationNumber", "Business registration number");
  const std::string tax = legalField(ctx, b, "taxId", "Tax ID");
  const std::string ownerId = legalField(ctx, b, "ownerNationalId", "Owner national ID");
  // Kept as JSON text in one column; profileJson parses it again.
  const std::string meta = readMeta(b).dump();
  const std::string at = isoTime(ctx.now());

  store::Transaction tx(ctx.db);
  const Profile p = profileOf(ctx.db, biz);
  // Read inside the transaction that writes. A first profile has an empty status and passes.
  if (p.status == "suspended") fail(409, "Your vendor profile is suspended: updates are disabled");
  if (p.exists) {
    // The status is not among the columns set, so an update cannot change it.
    ctx.db.query("UPDATE vendor_profiles SET description = ?, website = ?, phone = ?, address = ?, "
                 "registration_number = ?, tax_id = ?, owner_national_id = ?, meta = ?, updated_at = ? "
                 "WHERE business_id = ?",
                 description, website, phone, address, registration, tax, ownerId, meta, at, biz)
        .run();
  } else {
    ctx.db.query("INSERT INTO vendor_profiles(business_id, status, description, website, phone, address, "
                 "registration_number, tax_id, owner_national_id, meta, created_at, updated_at) "
                 "VALUES (?, 'active', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 biz, description, website, phone, address, registration, tax, ownerId, meta, at, at)
        .run();
  }
  json out = profileJson(ctx.db, biz);
  tx.commit();
  // The profile was read before the write, so it still tells a new one from an updated one.
  return p.exists ? http::ok(out, "Vendor profile updated") : http::created(out, "Vendor profile is live");
}

// ---------------------------------------------------------------------------------------------- listings

void requireActive(store::Connection& db, const std::string& biz) {
  // A missing profile fails here as well, since its status is empty. Callers run this inside their
  // transaction, together with the write it guards.
  const Profile p = profileOf(db, biz);
  if (p.status != "active") fail(409, "Your vendor profile must be active to change listings");
}

// Accepts 12 or 12.0 and refuses 2.5, whose floor is 2. Negatives are let through amountValue so
// that they fail the test against min and get the same message as other values that are too small.
int64_t wholeValue(const json& v, const std::string& key, int64_t min) {
  const double d = http::amountValue(v, key, {.negativeAllowed = true});
  if (d != std::floor(d) || d < static_cast<double>(min))
    fail(422, key + " must be a whole number of at least " + std::to_string(min));
  return static_cast<int64_t>(d);
}

// The listing's columns after checking. meta and tiers already hold JSON text; the optionals stay
// unset when the value was absent and are stored as NULL.
struct ListingFields {
  std::string productName, description, unit, category, imageUrl, meta, tiers;
  double basePrice = 0;
  int64_t moq = 1;
  bool isActive = true;
  std::optional<double> deliveryCharge;
  std::optional<std::string> methods;
  // Unset means the listing keeps no count, and a cancelled order then returns nothing to it. Zero
  // is a real count.
  std::optional<int64_t> stock;
};

// Serves both a new listing and a patched one. A patch sends the stored values through here again,
// so a tighter rule also applies to old listings the next time they are changed.
ListingFields readListing(Ctx& ctx, const json& b) {
  ListingFields f;
  f.productName = text(b, "productName");
  if (f.productName.empty()) fail(422, "productName is required");
  f.description = text(b, "description", http::kMaxLongText);
  auto price = b.find("basePrice");
  if (price == b.end() || price->is_null()) fail(422, "basePrice is required");
  f.basePrice = http::amountValue(*price, "basePrice", {.negativeAllowed = true});
  // Written as a negation so that a NaN, for which every comparison is false, is refused too.
  if (!(f.basePrice > 0)) fail(422, "basePrice must be greater than 0");
  if (auto m = b.find("moq"); m != b.end() && !m->is_null()) f.moq = wholeValue(*m, "moq", 1);
  f.unit = text(b, "unit", kMaxShort);
  if (f.unit.empty()) f.unit = "piece";
  f.category = text(b, "category", kMaxShort);
  if (auto a = b.find("isActive"); a != b.end() && !a->is_null()) {
    if (!a->is_boolean()) fail(400, "isActive must be true or false");
    f.isActive = a->get<bool>();
  }
  const std::string image = text(b, "imageUrl");
  if (!image.empty()) {
    // The link is resolved to a key and rebuilt, so an address from elsewhere is refused. Unlike
    // legal documents and proof photos, the image is not made private.
    auto key = http::businessUploadKey(ctx.db, businessOf(ctx), image);
    if (!key) fail(422, "imageUrl must be an image uploaded by this business");
    f.imageUrl = uploadLink(ctx, *key);
  }
  f.meta = readMeta(b).dump();
  json tiers = json::array();
  if (auto t = b.find("priceTiers"); t != b.end() && !t->is_null()) {
    if (!t->is_array()) fail(422, "priceTiers must be a list");
    if (t->size() > kMaxTiers) fail(422, "A listing may have at most 20 price tiers");
    // Holds the starting quantities seen so far. With tiers at 10, 50 and 10, the third insert
    // reports a duplicate and the request fails.
    std::set<int64_t> mins;
    for (const auto& tier : *t) {
      if (!tier.is_object() || !tier.contains("minQty") || !tier.contains("discountPct"))
        fail(422, "Each price tier needs minQty and discountPct");
      const int64_t min = wholeValue(tier["minQty"], "minQty", 1);
      const double pct = http::amountValue(tier["discountPct"], "discountPct");
      if (pct > 100) fail(422, "discountPct must be between 0 and 100");
      if (!mins.insert(min).second) fail(422, "Two price tiers start at " + std::to_string(min));
      // Only the two known values are copied, so extra keys in a tier are dropped.
      tiers.push_back({{"minQty", min}, {"discountPct", pct}});
    }
    // Stored in ascending order whatever order was sent: tiers at 50 and 10 are saved as 10, 50.
    std::sort(tiers.begin(), tiers.end(), [](const json& a, const json& c) { return a["minQty"] < c["minQty"]; });
  }
  f.tiers = tiers.dump();
  // No charge given and a charge of 0 stay different: the first is stored as NULL, the second as
  // 0.
  if (auto c = b.find("deliveryCharge"); c != b.end() && !c->is_null()) f.deliveryCharge = http::amountValue(*c, "deliveryCharge");
  const std::string methods = text(b, "deliveryPaymentMethods", kMaxShort);
  if (!methods.empty()) {
    if (methods != "cod" && methods != "bank" && methods != "both")
      fail(422, "deliveryPaymentMethods must be cod, bank or both");
    f.methods = methods;
  }
  if (auto s = b.find("stock"); s != b.end() && !s->is_null()) f.stock = wholeValue(*s, "stock", 0);
  return f;
}

// Fills placeholders 1 to 13; both statements that use it must list their columns in this order.
// Callers bind their own values from 14 on, so a new column here shifts those numbers as well.
void bindListing(store::Stmt& s, const ListingFields& f) {
  s.bindAll(f.productName, f.description, f.basePrice, f.moq, f.unit, f.category, f.imageUrl, f.isActive, f.meta,
            f.tiers);
  if (f.deliveryCharge) s.bind(11, *f.deliveryCharge);
  else s.bind(11, nullptr);
  s.bind(12, f.methods);
  if (f.stock) s.bind(13, *f.stock);
  else s.bind(13, nullptr);
}

// The caller's own listing; another vendor's is not found.
json ownListing(Ctx& ctx, const std::string& id) {
  // The lookup goes by id alone, so the owner has to be compared here.
  auto l = vendorListing(ctx.db, id);
  if (!l || (*l)["vendorBusinessId"] != businessOf(ctx)) fail(404, "Listing not found");
  return *l;
}

// Needs no active profile, so a suspended vendor can still see its listings.
Reply getListings(Ctx& ctx) { return http::ok(vendorListings(ctx.db, businessOf(ctx))); }

// The body is checked before the transaction opens; the profile's status is checked inside it,
// next to the insert.
Reply postListing(Ctx& ctx) {
  const std::string& biz = businessOf(ctx);
  const ListingFields f = readListing(ctx, ctx.object());
  store::Transaction tx(ctx.db);
  requireActive(ctx.db, biz);
  const std::string id = resources::newId(ctx.now());
  auto s = ctx.db.prepare(
      "INSERT INTO vendor_listings(product_name, description, base_price, moq, unit, category, image_url, is_active, "
      "meta, price_tiers, delivery_charge, delivery_payment_methods, stock, id, vendor_business_id, created_at) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  bindListing(s, f);
  // Continues after the 13 values of bindListing, in the order of the last three columns.
  s.bind(14, id);
  s.bind(15, biz);
  s.bind(16, isoTime(ctx.now()));
  s.run();
  json out = *vendorListing(ctx.db, id);
  tx.commit();
  return http::created(out, "Listing created");
}

// A change names only the fields it changes (the active switch sends {isActive}); the whole result is
// checked as a new listing would be.
Reply patchListing(Ctx& ctx) {
  const std::string& biz = businessOf(ctx);
  const json& b = ctx.object();
  store::Transaction tx(ctx.db);
  // Ownership is checked before the profile, so another vendor's listing gives 404 even when the
  // caller's own profile is suspended.
  json merged = ownListing(ctx, ctx.param("id"));
  requireActive(ctx.db, biz);
  // Keys outside this list, such as id or vendorBusinessId, are ignored. A null that was sent
  // replaces the stored value: {"stock": null} drops the count, {"moq": null} goes back to 1, and
  // {"productName": null} fails as missing.
  for (const char* key : {"productName", "description", "basePrice", "moq", "unit", "category", "imageUrl", "isActive",
                          "meta", "priceTiers", "deliveryCharge", "deliveryPaymentMethods", "stock"}) {
    if (b.contains(key)) merged[key] = b[key];
  }
  const ListingFields f = readListing(ctx, merged);
  auto s = ctx.db.prepare(
      "UPDATE vendor_listings SET product_name = ?, description = ?, base_price = ?, moq = ?, unit = ?, category = ?, "
      "image_url = ?, is_active = ?, meta = ?, price_tiers = ?, delivery_charge = ?, delivery_payment_methods = ?, "
      "stock = ? WHERE id = ? AND vendor_business_id = ?");
  bindListing(s, f);
  // Here 14 and 15 belong to the WHERE clause, not to columns being set.
  s.bind(14, ctx.param("id"));
  s.bind(15, biz);
  s.run();
  json out = *vendorListing(ctx.db, ctx.param("id"));
  tx.commit();
  return http::ok(out, "Listing updated");
}

// Orders keep their copied lines; only the listing goes.
Reply deleteListing(Ctx& ctx) {
  const std::string& biz = businessOf(ctx);
  store::Transaction tx(ctx.db);
  // Read before the delete, because the name is still needed afterwards and the row will be gone.
  const json l = ownListing(ctx, ctx.param("id"));
  requireActive(ctx.db, biz);
  ctx.db.query("DELETE FROM vendor_listings WHERE id = ? AND vendor_business_id = ?", ctx.param("id"), biz).run();
  tx.commit();
  // Set after the commit, so a refused or failed delete records no removed listing.
  ctx.removed = {{"name", l["productName"]}};
  return http::ok(json{{"id", ctx.param("id")}}, "Listing removed");
}

// ------------------------------------------------------------------------------------------------ orders

Reply incoming(Ctx& ctx) { return http::ok(readOrders(ctx.db, {"o.vendor_business_id = ?", {businessOf(ctx)}})); }

// Separates two kinds of refusal: a word that is no status gives 422 here, while a real status the
// order cannot move to gives 409 in moveOrder.
std::string readStatus(const json& b, const char* key = "status") {
  const std::string s = text(b, key, kMaxShort);
  if (s.empty()) fail(422, std::string(key) + " is required");
  if (std::find(kStatuses.begin(), kStatuses.end(), s) == kStatuses.end()) fail(422, "Unknown status \"" + s + "\"");
  return s;
}

Reply patchStatus(Ctx& ctx) {
  const std::string to = readStatus(ctx.object());
  store::Transaction tx(ctx.db);
  // The false selects the vendor's table in mayMove. The empty Delivery goes unused, since a
  // vendor cannot reach delivered.
  json out = moveOrder(ctx.db, {businessOf(ctx), ctx.user().userId, false}, ctx.param("id"), to, {}, ctx.now());
  tx.commit();
  return http::ok(out, "Order " + label(to));
}

Reply assignRider(Ctx& ctx) {
  const std::string& biz = businessOf(ctx);
  // A second permission on top of the one the route already asks for, so not every seller can
  // assign riders.
  if (!ctx.user().holds("handle_deliveries")) fail(403, "Assigning riders needs the delivery management permission");
  const std::string rider = text(ctx.object(), "riderId");
  if (rider.empty()) fail(422, "riderId is required");
  store::Transaction tx(ctx.db);
  {
    auto s = ctx.db.query("SELECT status FROM wholesale_orders WHERE id = ? AND vendor_business_id = ?",
                          ctx.param("id"), biz);
    if (!s.step()) fail(404, "Order not found");
    // A pending order has to be confirmed first. Once the order is picked up the rider is fixed,
    // so the person who collected it is the one who can mark it delivered.
    if (s.text(0) != "confirmed" && s.text(0) != "shipped")
      fail(409, "A rider can be assigned to a confirmed or shipped order only");
  }
  {
    // The permission codes are a JSON list, which json_each turns into rows to search. The code
    // sought is the one the rider routes require, so an assigned rider can open them. Users with
    // the admin role are left out.
    auto s = ctx.db.query("SELECT 1 FROM users u WHERE u.id = ? AND u.business_id = ? AND u.role <> 'admin' "
                          "AND u.active = 1 AND EXISTS (SELECT 1 FROM json_each(u.permission_codes) "
                          "WHERE value = 'rider_access')",
                          rider, biz);
    if (!s.step()) fail(422, "riderId must name an active rider of this business");
  }
  // Assigning again replaces the earlier rider, who then no longer finds the order. The status
  // stays as it is.
  ctx.db.query("UPDATE wholesale_orders SET assigned_user_id = ? WHERE id = ? AND vendor_business_id = ?", rider,
               ctx.param("id"), biz)
      .run();
  json out = *readOrder(ctx.db, ctx.param("id"));
  tx.commit();
  return http::ok(out, "Rider assigned");
}

Reply vendorDashboard(Ctx& ctx) {
  const std::string& biz = businessOf(ctx);
  // Apart from outForDelivery, the counter keys are spelled like the statuses, which lets the loop
  // below fill them by name. Statuses without orders give no row and keep their 0.
  json out = {{"total", 0}, {"pending", 0}, {"confirmed", 0}, {"shipped", 0}, {"outForDelivery", 0},
              {"delivered", 0}, {"cancelled", 0}, {"revenue", 0.0}};
  {
    auto s = ctx.db.query("SELECT status, COUNT(*), SUM(total_cents) FROM wholesale_orders WHERE vendor_business_id = ? "
                          "GROUP BY status",
                          biz);
    int64_t total = 0;
    while (s.step()) {
      const std::string st = s.text(0);
      // Counts every status, cancelled included: two pending and one cancelled order make a total
      // of 3.
      total += s.i64(1);
      if (st == "out_for_delivery") out["outForDelivery"] = s.i64(1);
      else if (out.contains(st)) out[st] = s.i64(1);
      // Only delivered orders count as revenue. Sums are kept in cents, so 12550 becomes 125.5.
      if (st == "delivered") out["revenue"] = static_cast<double>(s.i64(2)) / 100;
    }
    out["total"] = total;
  }
  // Stays null for a user without the buyer permission, so the key is there either way.
  out["buyerStats"] = nullptr;
  if (ctx.user().holds("access_vendor_buyer")) {
    // A user without a branch is looked up with the business's own id as the branch id.
    const std::string branch = ctx.user().branchId.empty() ? biz : ctx.user().branchId;
    json stats = {{"total", 0}, {"pending", 0}, {"delivered", 0}, {"totalSpent", 0.0}};
    // A comparison counts as 1 or 0, so SUM counts the matches. Over no rows SUM gives NULL, which
    // COALESCE turns into 0.
    auto s = ctx.db.query("SELECT COUNT(*), COALESCE(SUM(status = 'pending'), 0), COALESCE(SUM(status = 'delivered'), 0), "
                          "COALESCE(SUM(CASE WHEN status = 'delivered' THEN total_cents END), 0) FROM wholesale_orders "
                          "WHERE buyer_business_id = ? AND buyer_branch_id = ?",
                          biz, branch);
    if (s.step()) {
      stats = {{"total", s.i64(0)}, {"pending", s.i64(1)}, {"delivered", s.i64(2)},
               {"totalSpent", static_cast<double>(s.i64(3)) / 100}};
    }
    json recent = json::array();
    // The five orders with the highest seq, whatever their status.
    auto r = ctx.db.query("SELECT o.id, o.order_number, b.name, o.total_cents, o.status FROM wholesale_orders o "
                          "JOIN businesses b ON b.id = o.vendor_business_id "
                          "WHERE o.buyer_business_id = ? AND o.buyer_branch_id = ? ORDER BY o.seq DESC LIMIT 5",
                          biz, branch);
    while (r.step()) {
      recent.push_back({{"id", r.text(0)}, {"orderNumber", r.text(1)}, {"vendorName", r.text(2)},
                        {"total", static_cast<double>(r.i64(3)) / 100}, {"status", r.text(4)}});
    }
    stats["recentOrders"] = std::move(recent);
    out["buyerStats"] = std::move(stats);
  }
  return http::ok(out);
}

// ------------------------------------------------------------------------------------------------- rider

Mover riderOf(const Ctx& ctx) { return {businessOf(ctx), ctx.user().userId, true}; }

Reply riderDeliveries(Ctx& ctx) {
  const Mover m = riderOf(ctx);
  // The values follow the order of the placeholders, user first. No status is filtered, so
  // finished deliveries are listed too.
  return http::ok(readOrders(ctx.db, {"o.assigned_user_id = ? AND o.vendor_business_id = ?", {m.userId, m.businessId}}));
}

Reply riderDashboard(Ctx& ctx) {
  const Mover m = riderOf(ctx);
  // "assigned" covers only orders still waiting for pickup. One confirmed, one shipped, one out
  // for delivery and two delivered give assigned 2, outForDelivery 1, delivered 2 and total 5.
  auto s = ctx.db.query("SELECT COUNT(*), COALESCE(SUM(status IN ('confirmed', 'shipped')), 0), "
                        "COALESCE(SUM(status = 'out_for_delivery'), 0), COALESCE(SUM(status = 'delivered'), 0) "
                        "FROM wholesale_orders WHERE assigned_user_id = ? AND vendor_business_id = ?",
                        m.userId, m.businessId);
  // An aggregate without GROUP BY yields exactly one row, even with no orders, so the result of
  // the step is not tested.
  s.step();
  return http::ok(json{{"assigned", s.i64(1)}, {"outForDelivery", s.i64(2)}, {"delivered", s.i64(3)}, {"total", s.i64(0)}});
}

Reply pickUp(Ctx& ctx) {
  store::Transaction tx(ctx.db);
  // A second pickup of the same order gets 409, because out_for_delivery does not lead to itself.
  json out = moveOrder(ctx.db, riderOf(ctx), ctx.param("id"), "out_for_delivery", {}, ctx.now());
  tx.commit();
  return http::ok(out, "Order picked up");
}

// A photo of the delivery: an upload of the vendor business, stored as its link.
std::string photo(Ctx& ctx, const json& b, const char* key, bool required) {
  const std::string v = text(b, key);
  // An optional photo that is missing comes back empty, and moveOrder then passes an empty
  // optional.
  if (v.empty()) {
    if (required) fail(422, std::string(key) + " is required: upload a delivery proof photo");
    return {};
  }
  auto upload = http::businessUploadKey(ctx.db, businessOf(ctx), v);
  if (!upload) fail(422, std::string(key) + " must be a photo uploaded by this business");
  http::makeUploadPrivate(ctx.db, businessOf(ctx), *upload);  // delivery and payment proofs
  // Stored as a full link, whereas legalField stores the bare key.
  return uploadLink(ctx, *upload);
}

// The body and photos are checked before the transaction opens; whether the order is this rider's
// and out for delivery is checked by moveOrder inside it.
Reply deliver(Ctx& ctx) {
  const json& b = ctx.object();
  Delivery d;
  d.paymentMethod = text(b, "paymentMethod", kMaxShort);
  // Not the same words as a listing's deliveryPaymentMethods, which uses "bank" where this uses
  // "bank_transfer".
  if (d.paymentMethod != "cod" && d.paymentMethod != "bank_transfer")
    fail(422, "paymentMethod must be cod or bank_transfer");
  d.paymentNote = text(b, "paymentNote");
  d.proofImageUrl = photo(ctx, b, "proofImageUrl", true);
  d.paymentProofUrl = photo(ctx, b, "paymentProofUrl", false);
  store::Transaction tx(ctx.db);
  json out = moveOrder(ctx.db, riderOf(ctx), ctx.param("id"), "delivered", d, ctx.now());
  tx.commit();
  return http::ok(out, "Order delivered");
}

}  // namespace

}  // namespace marketplace

// Binds each path to its handler under one of two guards. The {id} in a path is the name the
// handlers read with ctx.param("id"), so the two must match.
void registerVendorSelling(Registry& reg) {
  using http::Access;
  using namespace marketplace;
  const http::Guard seller{Access::Business, {"access_vendor_seller"}, "access_vendor_seller"};
  // The same code assignRider looks for in a user's permissions. If one changes, the other must
  // follow, or assigned riders could not reach their orders.
  const http::Guard rider{Access::Business, {"rider_access"}};
  reg.route("GET", "/admin/vendor/profile", seller, getProfile);
  reg.route("POST", "/admin/vendor/profile", seller, postProfile);
  reg.route("GET", "/admin/vendor/listings", seller, getListings);
  reg.route("POST", "/admin/vendor/listings", seller, postListing);
  reg.route("PATCH", "/admin/vendor/listings/{id}", seller, patchListing);
  reg.route("DELETE", "/admin/vendor/listings/{id}", seller, deleteListing);
  reg.route("GET", "/admin/vendor/orders/incoming", seller, incoming);
  reg.route("PATCH", "/admin/vendor/orders/{id}/status", seller, patchStatus);
  reg.route("PATCH", "/admin/vendor/orders/{id}/assign", seller, assignRider);
  reg.route("GET", "/admin/vendor/dashboard", seller, vendorDashboard);
  reg.route("GET", "/admin/vendor/rider/deliveries", rider, riderDeliveries);
  reg.route("GET", "/admin/vendor/rider/dashboard", rider, riderDashboard);
  reg.route("PATCH", "/admin/vendor/rider/orders/{id}/pickup", rider, pickUp);
  reg.route("PATCH", "/admin/vendor/rider/orders/{id}/deliver", rider, deliver);
}

}  // namespace tolvaro
