// What the product dialogs rely on: a full-form save that leaves stock out keeps the stock the till sold
// down, fractions and cleared fields are stored as sent, and a product goes to the business its
// X-Branch-Id names, the main business by its own id (a foreign branch is refused: catalogue_test).
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kProducts = "/api/v1/admin/products";

int64_t countNamed(TestServer& srv, const std::string& token, const std::string& name,
                   httplib::Headers headers = {}) {
  Resp r = srv.get(kProducts + "?search=" + name, token, std::move(headers));
  EXPECT_EQ(r.status, 200) << r.raw;
  return r.body.value("total", int64_t{-1});
}

}  // namespace

TEST(ProductForm, AFullSaveWithoutStockKeepsTheStockSoldSinceTheDialogOpened) {
  TestServer srv;
  SignedIn owner{srv, srv.login(kOwner)};
  std::string id = owner.create("/admin/products", {{"name", "Form Kettle"}, {"price", 40}, {"stock", 9.5},
                                                    {"imageUrl", "kettle.png"}});
  EXPECT_DOUBLE_EQ(owner.product(id)["stock"].get<double>(), 9.5);

  Resp sale = srv.post("/api/v1/admin/pos/checkout",
                       {{"items", {{{"productId", id}, {"quantity", 2}, {"unitPrice", 40}}}}, {"paymentMethod", "Cash"},
                        {"amountPaid", 80}},
                       owner.token);
  ASSERT_EQ(sale.status, 201) << sale.raw;

  // The edit dialog's body when the stock field was not touched and the image was removed.
  Resp saved = srv.patch(kProducts + "/" + id,
                         {{"name", "Form Kettle Deluxe"}, {"price", 45}, {"minSellingPrice", 0}, {"cost", 0},
                          {"lowStockThreshold", 0}, {"isTaxExcluded", false}, {"warrantyDays", nullptr},
                          {"imageUrl", nullptr}, {"status", "active"}},
                         owner.token);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  json p = owner.product(id);
  EXPECT_EQ(p["name"], "Form Kettle Deluxe");
  EXPECT_DOUBLE_EQ(p["stock"].get<double>(), 7.5);
  EXPECT_FALSE(p.contains("imageUrl")) << p.dump();

  // A typed fraction is kept as it is.
  ASSERT_EQ(srv.patch(kProducts + "/" + id, {{"name", "Form Kettle Deluxe"}, {"stock", 2.125}}, owner.token).status, 200);
  EXPECT_DOUBLE_EQ(owner.product(id)["stock"].get<double>(), 2.125);

  // Refused values change nothing.
  for (const json& bad : {json{{"name", "X"}, {"price", -1}}, json{{"name", "X"}, {"stock", -3}},
                          json{{"name", "X"}, {"taxId", "no-such-tax"}}}) {
    Resp r = srv.patch(kProducts + "/" + id, bad, owner.token);
    EXPECT_EQ(r.status, 422) << bad.dump();
    EXPECT_FALSE(r.body.value("message", "").empty());
  }
  EXPECT_EQ(owner.product(id)["name"], "Form Kettle Deluxe");
}

TEST(ProductForm, EachTargetLandsInTheBusinessItsHeaderNames) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  Resp branches = srv.get("/api/v1/admin/branches", owner);
  ASSERT_EQ(branches.status, 200) << branches.raw;
  std::string mainId = branches.body["data"]["main"]["id"];
  std::string second = branches.body["data"]["branches"][0]["id"];
  httplib::Headers inSecond = {{"X-Branch-Id", second}};
  httplib::Headers inMain = {{"X-Branch-Id", mainId}};

  // The main business's own id as the header reaches the main business, whichever branch the page shows.
  ASSERT_EQ(srv.post(kProducts, {{"name", "Targeted Lamp"}, {"price", 5}}, owner, inMain).status, 201);
  ASSERT_EQ(srv.post(kProducts, {{"name", "Targeted Lamp"}, {"price", 5}}, owner, inSecond).status, 201);
  EXPECT_EQ(countNamed(srv, owner, "Targeted%20Lamp"), 1);
  EXPECT_EQ(countNamed(srv, owner, "Targeted%20Lamp", inSecond), 1);
}

}  // namespace tolvaro::test
