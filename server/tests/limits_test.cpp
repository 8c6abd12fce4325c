// The one text length, the one bound for money and quantities and the paging clamp, as every area
// applies them: what is stored is what the server itself accepts later.
#include "http/validate.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// The bound of 1e12 as most messages print it: plain digits without exponent or decimals. The
// sale's total is worded as money and ends in .00 instead.
const std::string kBound = "1000000000000";

// Counts pieces, not bytes: "é" takes two bytes in UTF-8, so it cannot be repeated with the
// std::string constructor that takes a count and a char.
std::string repeat(const std::string& piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// path is given without /api/v1, which run() puts in front. A message is compared as a whole, so a
// change in its wording fails the case.
struct Case {
  const char* what;
  std::string method, path;
  json body;
  int status;
  std::string message;  // empty: not checked
};

// Cases run in order against one server, so one that succeeds leaves its change behind for those
// that follow. The checks use EXPECT, so a mismatch does not hide the remaining cases.
void run(TestServer& srv, const std::string& token, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    Resp r = srv.send(c.method, "/api/v1" + c.path, c.body.dump(), token);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.raw.substr(0, 300);
    if (!c.message.empty()) {
      EXPECT_EQ(r.body.value("message", ""), c.message) << c.what;
    }
  }
}

}  // namespace

TEST(Limits, EveryStoredTextHasTheOneLength) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  // One character past the limit, while longest below sits exactly on it: together they fix where
  // the edge is.
  const std::string tooLong(http::kMaxText + 1, 'x');
  const std::string longest = repeat("é", http::kMaxText);  // 2000 characters in 4000 bytes
  const std::string huge(100 * 1024, 'a');
  // The PATCH cases and the checkout need records that exist; otherwise they could be refused for
  // a missing record and not for the length.
  std::string customer = srv.post("/api/v1/admin/customers", {{"name", "Len Test"}}, token).body["data"]["id"];
  std::string product =
      srv.post("/api/v1/admin/products", {{"name", "Cheap"}, {"price", 1}, {"stock", 100}}, token).body["data"]["id"];
  // The field is spelled as the reply spells it, which for a product's name is the label "Product
  // Name" and not the key.
  auto tooLongMessage = [](const std::string& field, size_t max = http::kMaxText) {
    return field + " must be at most " + std::to_string(max) + " characters";
  };
  // The empty token stands for a caller who has not signed in. The last e-mail has no @ at all,
  // yet the answer must be about its length.
  run(srv, {},
      {
          {"sign-up name",
           "POST",
           "/user/register",
           {{"businessName", tooLong},
            {"ownerName", "O"},
            {"email", "len@example.com"},
            {"phone", "+12025550123"},
            {"password", kPassword},
            {"businessType", "Retail Store"},
            {"country", "Pakistan"}},
           422,
           tooLongMessage("businessName")},
          {"reset e-mail",
           "POST",
           "/user/forgot-password",
           {{"email", huge + "@example.com"}},
           422,
           tooLongMessage("email")},
          {"resend e-mail", "POST", "/user/resendCode", {{"email", huge}}, 422, tooLongMessage("email")},
      });
  // Short and long-form fields meet here: the same 2001 characters are refused as a name and
  // accepted as customer notes, invoice terms or a product description. Notes are refused one
  // character past kMaxLongText. The import sends a row with a name so that the file name is the
  // reason for its refusal.
  run(srv, token,
      {
          {"customer name", "POST", "/admin/customers", {{"name", tooLong}}, 422, tooLongMessage("name")},
          {"customer phone",
           "PATCH",
           "/admin/customers/" + customer,
           {{"phone", tooLong}},
           422,
           tooLongMessage("phone")},
          {"customer name in characters", "POST", "/admin/customers", {{"name", longest}}, 201, ""},
          {"customer notes are long-form", "PATCH", "/admin/customers/" + customer, {{"notes", tooLong}}, 200, ""},
          {"customer notes past the long-form length",
           "PATCH",
           "/admin/customers/" + customer,
           {{"notes", std::string(http::kMaxLongText + 1, 'n')}},
           422,
           tooLongMessage("notes", http::kMaxLongText)},
          {"import file name",
           "POST",
           "/admin/customers/import",
           {{"rows", {{{"name", "Row"}}}}, {"filename", tooLong}},
           422,
           tooLongMessage("filename")},
          {"settings address", "PATCH", "/admin/settings", {{"address", tooLong}}, 422, tooLongMessage("address")},
          {"profile logo",
           "PATCH",
           "/admin/settings/profile",
           {{"logoUrl", "https://" + huge}},
           422,
           tooLongMessage("logoUrl")},
          {"settings name", "PATCH", "/admin/settings", {{"name", tooLong}}, 422, tooLongMessage("name")},
          {"invoice terms are long-form", "PATCH", "/admin/settings", {{"invoiceTerms", tooLong}}, 200, ""},
          {"product name", "POST", "/admin/products", {{"name", tooLong}}, 422, tooLongMessage("Product Name")},
          {"product extra field",
           "POST",
           "/admin/products",
           {{"name", "P"}, {"serialNumber", tooLong}},
           422,
           tooLongMessage("serialNumber")},
          {"product description is long-form",
           "POST",
           "/admin/products",
           {{"name", "P"}, {"description", tooLong}},
           201,
           ""},
          {"category name", "POST", "/admin/categories", {{"name", tooLong}}, 422, tooLongMessage("name")},
          {"checkout charge name",
           "POST",
           "/admin/pos/checkout",
           {{"items", {{{"productId", product}, {"quantity", 1}, {"unitPrice", 1}}}},
            {"paymentMethod", "Cash"},
            {"miscCharges", {{{"name", tooLong}, {"amount", 1}}}}},
           422,
           tooLongMessage("name")},
          {"feedback comment", "POST", "/admin/feedback", {{"rating", 5}, {"comment", huge}}, 422, ""},
      });
}

TEST(Limits, MoneyAndQuantitiesHaveOneBoundWhereWrittenAndWhereUsed) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  // EXPECT and not ASSERT, because ASSERT leaves with a bare return, which a lambda that returns
  // an id cannot do. A reply whose data has no id gives "".
  auto created = [&](const std::string& path, const json& body) {
    Resp r = srv.post("/api/v1" + path, body, token);
    EXPECT_EQ(r.status, 201) << path << ": " << r.raw;
    return r.body["data"].value("id", "");
  };
  // The largest product and charge the server stores can be sold.
  std::string dear = created("/admin/products", {{"name", "Dear"}, {"price", 1e12}, {"stock", 1e12}});
  std::string fee = created("/admin/misc-charges", {{"name", "Fee"}, {"amount", 1e12}, {"type", "fixed"}});
  // Half a unit at 1e12 is 5e11 and the charge adds 1e11, so the sale comes to 6e11 before any
  // tax, under the bound. With the stored charge of 1e12 in full it would be 1.5e12 and over it.
  Resp sale = srv.post("/api/v1/admin/pos/checkout",
                       {{"items", {{{"productId", dear}, {"quantity", 0.5}, {"unitPrice", 1e12}}}},
                        {"paymentMethod", "Card"},
                        {"miscCharges", {{{"name", "Fee"}, {"amount", 1e11}, {"type", "fixed"}}}},
                        {"amountPaid", 1}},
                       token);
  ASSERT_EQ(sale.status, 201) << sale.raw;
  std::string order = sale.body["data"]["id"];

  // In the checkout total no single figure is past the bound: a quantity of 1e6 and a price of
  // 1e12 pass one by one, and their product of 1e18 is refused. A threshold of -1e308 is answered
  // as negative, since 0 is its lower end, while the message for a new charge gives a range from
  // -1e12 to 1e12. A number sent as text, "2e12", is held to the same bound.
  run(srv, token,
      {
          {"price 1e308",
           "POST",
           "/admin/products",
           {{"name", "P"}, {"price", 1e308}},
           422,
           "Price must be at most " + kBound},
          {"cost past the bound as text",
           "POST",
           "/admin/products",
           {{"name", "P"}, {"cost", "2e12"}},
           422,
           "Cost must be at most " + kBound},
          {"stock as int64 max",
           "PATCH",
           "/admin/products/" + dear,
           {{"stock", INT64_MAX}},
           422,
           "Stock Quantity must be at most " + kBound},
          {"minimum selling price",
           "PATCH",
           "/admin/products/" + dear,
           {{"minSellingPrice", 1e13}},
           422,
           "Min Selling Price must be at most " + kBound},
          {"low-stock threshold",
           "PATCH",
           "/admin/products/" + dear,
           {{"lowStockThreshold", -1e308}},
           422,
           "Low Stock Threshold must not be negative"},
          {"negative price", "PATCH", "/admin/products/" + dear, {{"price", -1}}, 422, "Price must not be negative"},
          {"charge amount",
           "POST",
           "/admin/misc-charges",
           {{"name", "Huge"}, {"amount", 1e308}},
           422,
           "amount must be between -" + kBound + " and " + kBound},
          {"charge edit", "PATCH", "/admin/misc-charges/" + fee, {{"amount", -5}}, 422, "amount must not be negative"},
          {"tax percentage", "POST", "/admin/taxes", {{"name", "T"}, {"percentage", 1e308}}, 422, ""},
          {"checkout price",
           "POST",
           "/admin/pos/checkout",
           {{"items", {{{"productId", dear}, {"quantity", 1}, {"unitPrice", 1e13}}}}, {"paymentMethod", "Card"}},
           422,
           "Line 1: unitPrice must be between -" + kBound + " and " + kBound},
          {"checkout total past the bound",
           "POST",
           "/admin/pos/checkout",
           {{"items", {{{"productId", dear}, {"quantity", 1e6}, {"unitPrice", 1e12}}}}, {"paymentMethod", "Card"}},
           422,
           "The sale's total must be at most 1000000000000.00"},
          {"payment 1e308",
           "PATCH",
           "/admin/orders/" + order + "/payment",
           {{"amountPaid", 1e308}},
           422,
           "amountPaid must be at most " + kBound},
          {"negative payment",
           "PATCH",
           "/admin/orders/" + order + "/payment",
           {{"amountPaid", -1}},
           422,
           "amountPaid must not be negative"},
          {"settings tax rate",
           "PATCH",
           "/admin/settings",
           {{"taxRate", 1e308}},
           422,
           "taxRate must be between 0 and 100"},
      });
  // The refused edits above, the price of -1 among them, must have left the stored price alone.
  EXPECT_EQ(srv.get("/api/v1/admin/products/" + dear, token).body["data"]["price"], 1e12);
}

TEST(Limits, HugePageValuesAnswerAnEmptyPage) {
  TestServer srv;
  std::string token = srv.login(kOwner);
  // Both are the largest int64. Multiplied into a row offset they would overflow, so they have to
  // be clamped first.
  const std::string huge = "?page=9223372036854775807&limit=9223372036854775807";
  for (const char* list : {"/admin/customers", "/admin/products", "/admin/orders", "/admin/orders/unified",
                           "/notifications", "/admin/tickets"}) {
    Resp r = srv.get(std::string("/api/v1") + list + huge, token);
    ASSERT_EQ(r.status, 200) << list << ": " << r.raw;
    // Both branches name a part of r, so the reference holds as long as r does and nothing is
    // copied.
    const json& body = r.body["data"].is_object() ? r.body["data"] : r.body;  // notifications nest theirs
    EXPECT_TRUE(body["data"].empty()) << list;
    // The page reported is the clamped one, not the number sent. A reply without a pagination
    // object skips this check.
    if (body.contains("pagination")) {
      EXPECT_EQ(body["pagination"]["page"], http::kMaxPage) << list;
    }
  }
  // Too large is clamped, but too small is an error: 0 and the smallest int64 both get 400.
  EXPECT_EQ(srv.get("/api/v1/admin/customers?page=0", token).status, 400);
  EXPECT_EQ(srv.get("/api/v1/admin/customers?page=-9223372036854775808", token).status, 400);
}

}  // namespace tolvaro::test
