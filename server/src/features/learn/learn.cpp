// Learn guides kept on the server: the guide editors' content over the guides the application ships, and
// custom guides of their own. Every business user reads them; "sa_manage_guides" writes them.
//   GET  /super-admin/learn-guides        every stored guide ("sa_manage_guides")
//   POST /super-admin/learn-guides        {key, label, guideGroup}: a custom guide without content
//   GET  /super-admin/learn-guides/{key}  one stored guide (any platform user)
//   PUT  /super-admin/learn-guides/{key}  creates or replaces the content ("sa_manage_guides")
//   GET  /admin/learn-guides(/{key})      the same reads for any signed-in user
#include <algorithm>

#include "app/services.hpp"
#include "core/clock.hpp"
#include "features/registry.hpp"
#include "features/rows.hpp"
#include "http/validate.hpp"
#include "seed/demo_files.hpp"

namespace tolvaro {

namespace {

using http::Access;
using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

constexpr size_t kMaxKey = 64;
// Checked only when a guide is written: an eighth screenshot is accepted, a ninth refuses the
// whole request with 422.
constexpr size_t kMaxScreenshots = 8;
constexpr size_t kMaxItems = 20;  // cards, and steps
// Shared by linkOf, which puts it in front of a stored key, and linkField, which strips it, so
// both directions have to use the same path.
const std::string kUploads = "/api/v1/uploads/";

// The codes a stored guide may be restricted to.
const char* const kGuideCodes[] = {
    "manage_products", "manage_customers", "manage_orders",     "manage_tickets",  "manage_staff",   "manage_reports",
    "manage_settings", "process_refunds",  "manage_attendance", "manage_leave",    "manage_payroll", "access_vendor_buyer",
};

// guideOf reads these columns by position, 0 for key to 13 for updated_at, so a column added or
// moved here must be changed there as well. The text ends after the table name so that callers can
// append their own WHERE or ORDER BY.
const std::string kColumns =
    "SELECT key, label, guide_group, title, subtitle, overview, video_url, tutorial_url, screenshots, cards, steps, "
    "required_permissions, updated_by, updated_at FROM learn_guides";

// a-z, 0-9 and "-", 1 to 64 characters.
bool isGuideKey(std::string_view key) {
  // The allowed characters are spelled out as ranges, so the check does not depend on the locale:
  // "pos-2" passes, while "POS" and "pos_2" do not.
  if (key.empty() || key.size() > kMaxKey) return false;
  return std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; });
}

// Returns the key unchanged, without trimming. create trims its key first; put passes the path
// parameter as it came, so a space there is refused.
std::string checkedKey(const std::string& key) {
  if (key.empty()) fail(422, "key is required");
  if (!isGuideKey(key)) fail(422, "key must be 1 to 64 characters of a-z, 0-9 and \"-\"");
  return key;
}

// Parsing with exceptions switched off turns broken JSON into a discarded value, which is not an
// array. Such text, like any JSON other than a list, reads as an empty list, so one damaged column
// does not stop a guide from being answered.
json parsedList(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  return j.is_array() ? j : json::array();
}

// A stored upload key is answered as its address on this server.
std::string linkOf(const std::string& stored, const std::string& publicUrl) {
  return http::isUploadKey(stored) ? publicUrl + kUploads + stored : stored;
}

json guideOf(const store::Stmt& s, const std::string& publicUrl) {
  json shots = parsedList(s.text(8));
  // The object test has to come first, because looking up a member by name on a list or a text
  // throws in nlohmann::json.
  for (auto& shot : shots)
    if (shot.is_object() && shot["url"].is_string()) shot["url"] = linkOf(shot["url"].get<std::string>(), publicUrl);
  return {{"key", s.text(0)},
          {"label", s.text(1)},
          {"guideGroup", s.text(2)},
          {"title", s.text(3)},
          {"subtitle", s.text(4)},
          {"overview", s.text(5)},
          {"videoUrl", s.text(6)},
          {"tutorialUrl", s.text(7)},
          {"screenshots", shots},
          {"cards", parsedList(s.text(9))},
          {"steps", parsedList(s.text(10))},
          {"requiredPermissions", parsedList(s.text(11))},
          {"updatedBy", s.text(12)},
          {"updatedAt", s.text(13)}};
}

json allGuides(Ctx& ctx) {
  json out = json::array();
  auto s = ctx.db.query(kColumns + " ORDER BY key");
  while (s.step()) out.push_back(guideOf(s, ctx.svc.publicUrl));
  return out;
}

// Besides serving the read routes, this reads a guide back after put and create, so their answers
// have the same shape as a plain read.
json guideOr404(Ctx& ctx, const std::string& key) {
  auto s = ctx.db.query(kColumns + " WHERE key = ?", key);
  if (!s.step()) fail(404, "Guide not found");
  return guideOf(s, ctx.svc.publicUrl);
}

Reply list(Ctx& ctx) { return http::ok(allGuides(ctx)); }
Reply one(Ctx& ctx) { return http::ok(guideOr404(ctx, ctx.param("key"))); }

// Any platform user reads a guide, except a team member without any code, whom every operator request refuses.
Reply platformOne(Ctx& ctx) {
  const http::Caller& c = ctx.user();
  // The role is tested before the codes, so a super-admin passes even with an empty list. The
  // check runs before the lookup, so a refused caller gets 403 whether or not the guide exists.
  if (c.role != "super-admin" && c.codes.empty()) fail(403, "You do not have permission to do this");
  return one(ctx);
}

// ------------------------------------------------------------------------------------------- content

// A text member that may be left out or null ("").
std::string textOf(const json& o, const char* key, size_t max) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return {};
  return http::textValue(*it, key, max);
}

// An http(s) address, or "" when left out or blank; an address of one of our own uploads keeps its key only.
std::string linkField(const json& o, const char* key, const std::string& publicUrl, bool required = false) {
  // Trimming comes before the empty test, so a link of spaces counts as left out, or as missing
  // when it is required.
  const std::string link = http::trim(textOf(o, key, http::kMaxText));
  if (link.empty()) {
    if (required) fail(422, std::string(key) + " is required");
    return {};
  }
  if (!http::isWebLink(link)) fail(422, std::string(key) + " must be an http(s) address");
  // With a key K, an address made of publicUrl, "/api/v1/uploads/" and K is stored as K alone. If
  // the rest is not a valid upload key, the full address is kept as an ordinary link.
  const std::string own = publicUrl + kUploads;
  // rfind with position 0 is a prefix test, and it must hold before substr cuts off the prefix. An
  // empty publicUrl is excluded because the prefix would then be a bare path without a host.
  if (!publicUrl.empty() && link.rfind(own, 0) == 0 && http::isUploadKey(std::string_view(link).substr(own.size()))) {
    return link.substr(own.size());
  }
  return link;
}

// The result refers into `o`, or to the static empty list when the member is absent or null, so no
// list is copied and `o` must outlive it. A wrong shape fails with 400, too many entries with 422.
const json& listField(const json& o, const char* key, size_t max) {
  static const json none = json::array();
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return none;
  if (!it->is_array()) fail(400, std::string(key) + " must be a list");
  if (it->size() > max) fail(422, std::string(key) + ": at most " + std::to_string(max) + " allowed");
  return *it;
}

// Hands the same element back, so callers can check and use it in one expression; `list` serves
// only the message.
const json& objectItem(const json& item, const char* list) {
  if (!item.is_object()) fail(400, std::string(list) + " must be a list of objects");
  return item;
}

// Serves both cards and steps. Only title and description are copied, so other members a client
// sends are dropped; a missing one is stored as an empty text.
json items(const json& o, const char* key) {
  json out = json::array();
  for (const auto& item : listField(o, key, kMaxItems)) {
    const json& it = objectItem(item, key);
    out.push_back({{"title", textOf(it, "title", http::kMaxText)},
                   {"description", textOf(it, "description", http::kMaxLongText)}});
  }
  return out;
}

json screenshots(const json& o, const std::string& publicUrl) {
  json out = json::array();
  for (const auto& item : listField(o, "screenshots", kMaxScreenshots)) {
    const json& it = objectItem(item, "screenshots");
    // The url is required here, unlike the guide's own links: a screenshot with only a label fails
    // the whole request with 422.
    out.push_back({{"url", linkField(it, "url", publicUrl, true)}, {"label", textOf(it, "label", http::kMaxText)}});
  }
  return out;
}

json permissions(const json& o) {
  json out = json::array();
  // The limit is the number of known codes, 12, and counts entries before duplicates are dropped,
  // so 13 entries fail even if some repeat.
  for (const auto& code : listField(o, "requiredPermissions", std::size(kGuideCodes))) {
    if (!code.is_string()) fail(400, "requiredPermissions must be a list of texts");
    const std::string c = code.get<std::string>();
    if (std::none_of(std::begin(kGuideCodes), std::end(kGuideCodes), [&](const char* k) { return c == k; })) {
      fail(422, "Unknown permission for a guide: " + c.substr(0, 64));
    }
    // Repeats are skipped and the order of first appearance is kept: manage_staff, manage_leave,
    // manage_staff is stored as manage_staff, manage_leave.
    if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  }
  return out;
}

// Replaces the content as a whole: a member left out of the body is stored as an empty text or
// list, so a body with only a title clears the cards and steps of an existing guide. Editors must
// send everything they want to keep.
Reply put(Ctx& ctx) {
  const std::string key = checkedKey(ctx.param("key"));
  const json& b = ctx.object();
  const std::string& url = ctx.svc.publicUrl;
  const std::string title = textOf(b, "title", http::kMaxText);
  const std::string subtitle = textOf(b, "subtitle", http::kMaxText);
  const std::string overview = textOf(b, "overview", http::kMaxLongText);
  const std::string video = linkField(b, "videoUrl", url);
  const std::string tutorial = linkField(b, "tutorialUrl", url);
  const json shots = screenshots(b, url);
  const json cards = items(b, "cards");
  const json steps = items(b, "steps");
  const json codes = permissions(b);
  const std::string at = isoTime(ctx.now());
  // The body has been checked completely by now, so a refused request never opens the transaction.
  store::Transaction tx(ctx.db);
  // One statement covers both the new and the existing key. The update part leaves out label,
  // guide_group and created_at, so a custom guide keeps its name, group and creation time when its
  // content is saved. For a new key, label and guide_group fall to the table's defaults.
  ctx.db
      .query("INSERT INTO learn_guides(key, title, subtitle, overview, video_url, tutorial_url, screenshots, cards, "
             "steps, required_permissions, updated_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
             "ON CONFLICT(key) DO UPDATE SET title = excluded.title, subtitle = excluded.subtitle, overview = "
             "excluded.overview, video_url = excluded.video_url, tutorial_url = excluded.tutorial_url, screenshots = "
             "excluded.screenshots, cards = excluded.cards, steps = excluded.steps, required_permissions = "
             "excluded.required_permissions, updated_by = excluded.updated_by, updated_at = excluded.updated_at",
             key, title, subtitle, overview, video, tutorial, shots.dump(), cards.dump(), steps.dump(), codes.dump(),
             ctx.user().userId, at, at)
      .run();
  // Read inside the transaction, so the answer shows the row as it was stored, with the table's
  // defaults and the screenshot links expanded.
  json saved = guideOr404(ctx, key);
  tx.commit();
  return http::ok(saved, "Guide saved");
}

// Returns the trimmed text; a text of spaces only is refused just like a missing one.
std::string requiredText(const json& o, const char* key) {
  const std::string text = http::trim(textOf(o, key, http::kMaxText));
  if (text.empty()) fail(422, std::string(key) + " is required");
  return text;
}

Reply create(Ctx& ctx) {
  const json& b = ctx.object();
  const std::string key = checkedKey(http::trim(textOf(b, "key", http::kMaxText)));
  const std::string label = requiredText(b, "label");
  const std::string group = requiredText(b, "guideGroup");
  const std::string at = isoTime(ctx.now());
  store::Transaction tx(ctx.db);
  // The insert itself tests for a duplicate: on a taken key it does nothing and the row count is
  // 0, which becomes the 409 below. No separate lookup is needed, and existing content is never
  // overwritten here. A row that put created takes its key too.
  const int added = ctx.db
                        .query("INSERT INTO learn_guides(key, label, guide_group, updated_by, created_at, updated_at) "
                               "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT(key) DO NOTHING",
                               key, label, group, ctx.user().userId, at, at)
                        .run();
  if (added == 0) fail(409, "A guide with the key \"" + key + "\" exists already");
  json saved = guideOr404(ctx, key);
  tx.commit();
  return http::created(saved, "Custom guide created");
}

// ------------------------------------------------------------------------------------------- demo

// A sales screen: product tiles on the left, the cart on the right.
std::string posScreenPng() {
  // The tests run in order, so the top 10 rows form a bar across the full width, cart included.
  // Tiles repeat every 34 columns and 28 rows and fill 28 by 22 of that, leaving gaps of 6:
  // columns 42 to 69 are a tile, 70 to 75 a gap.
  return seed::greyPng(160, 100, [](int x, int y) {
    if (y < 10) return 70;
    if (x >= 110) return y >= 80 && y < 92 && x >= 116 && x < 154 ? 60 : 215;
    if (y >= 16 && ((x - 8) % 34) < 28 && ((y - 16) % 28) < 22) return 170;
    return 240;
  });
}

// The receipt after checkout.
std::string receiptPng() {
  // The paper covers columns 50 to 109. Its text lines are 2 pixels high and 8 apart; within the
  // limits the first falls on rows 16 and 17, the last on 88 and 89.
  return seed::greyPng(160, 100, [](int x, int y) {
    if (x < 50 || x >= 110) return 120;
    if (y >= 10 && y < 90 && (y % 8) < 2 && x >= 56 && x < 104) return 90;
    return 250;
  });
}

// A key that is already stored is left as it is. Subtitle and steps are not written and take the
// table's defaults.
void storeDemo(SeedContext& s, const std::string& key, const std::string& label, const std::string& group,
               const std::string& title, const std::string& overview, const std::string& video,
               const std::string& tutorial, const json& shots, const json& cards, const json& codes) {
  const std::string at = isoTime(s.now);
  s.db.query("INSERT OR IGNORE INTO learn_guides(key, label, guide_group, title, overview, video_url, tutorial_url, "
             "screenshots, cards, required_permissions, updated_by, created_at, updated_at) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             key, label, group, title, overview, video, tutorial, shots.dump(), cards.dump(), codes.dump(),
             s.platformUserId, at, at)
      .run();
}

// A customised POS guide, an overview of the platform dashboard and one custom guide.
void seedGuides(SeedContext& s) {
  // Without a "cashier" among the seeded users, no demo guides are written.
  if (!s.userIds.count("cashier")) return;
  {
    // One stored guide of any kind is enough to stop, before any upload is made, so a repeated run
    // does not store the images again. The inner block ends the query before the writes start.
    auto q = s.db.query("SELECT 1 FROM learn_guides LIMIT 1");
    if (q.step()) return;
  }
  const json shots = {
      {{"url", seed::storePlatformUpload(s, "pos-sales-screen.png", "png", "image/png", posScreenPng())},
       {"label", "The sales screen with the cart"}},
      {{"url", seed::storePlatformUpload(s, "pos-receipt.png", "png", "image/png", receiptPng())},
       {"label", "The printed receipt"}},
  };
  const json cards = {
      {{"title", "Quick Keys"}, {"description", "Pin the products you sell most so one tap puts them in the cart."}},
      {{"title", "Split Payments"}, {"description", "Take part in cash and part by card on the same sale."}},
      {{"title", "Held Sales"}, {"description", "Park a cart while a customer keeps shopping and pick it up later."}},
  };
  // The braces in the last argument build a list with one code. In parentheses it would be a plain
  // text, which parsedList would later read as an empty list.
  storeDemo(s, "pos", "", "", "",
            "The sales screen of the shop: find products, build the cart, take payment and print the receipt in one "
            "place.",
            "https://videos.tolvaro.test/embed/pos-basics", "https://tutorials.tolvaro.test/pos", shots, cards,
            json{"manage_products"});
  storeDemo(s, "sa-dashboard", "", "", "",
            "The platform's front page: how many businesses are live, how they grow and what the platform earns.",
            "", "", json::array(), json::array(), json::array());
  storeDemo(s, "loyalty-program", "Loyalty Program", "Core", "Loyalty Program",
            "Reward returning customers with points on every sale.", "", "", json::array(), json::array(),
            json::array());
}

}  // namespace

void registerLearn(Registry& reg) {
  const http::Guard manage{Access::Platform, {"sa_manage_guides"}};
  reg.route("GET", "/super-admin/learn-guides", manage, list);
  reg.route("POST", "/super-admin/learn-guides", manage, create);
  // The guard names no code, so platformOne itself turns away team members who have none; the
  // signed-in route below uses `one` directly.
  reg.route("GET", "/super-admin/learn-guides/{key}", {Access::Platform, {}}, platformOne);
  reg.route("PUT", "/super-admin/learn-guides/{key}", manage, put);
  reg.route("GET", "/admin/learn-guides", {Access::Signed, {}}, list);
  reg.route("GET", "/admin/learn-guides/{key}", {Access::Signed, {}}, one);
  reg.seed(seedGuides);
}

}  // namespace tolvaro
