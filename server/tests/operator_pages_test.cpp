// The operator's vendors, demo requests and platform documents.
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Each test builds its own Operator and so its own server. The order of the two members matters:
// op is initialised by a call on srv, and members are initialised in the order they are declared.
struct Operator {
  TestServer srv;
  std::string op = srv.login(kOperator);

  // Gives the first column of the first row as text. SQL NULL comes back as "null", while "" means
  // either no row or a stored empty text, so the two kinds of emptiness can be told apart. An
  // empty arg means that nothing is bound, so an empty string cannot be passed as a parameter.
  std::string scalar(const std::string& sql, const std::string& arg = "") {
    auto db = srv.app->services().db.acquire();
    auto s = arg.empty() ? db->query(sql) : db->query(sql, arg);
    return s.step() ? (s.isNull(0) ? "null" : s.text(0)) : "";
  }
  // Finds a vendor by its business name in the listing itself, so the tests see what the operator
  // sees. Failures are recorded with EXPECT and ADD_FAILURE because the ASSERT macros of
  // GoogleTest return without a value and cannot be used in a function that returns json.
  json vendor(const std::string& name) {
    Resp r = srv.get("/api/v1/super-admin/vendors", op);
    EXPECT_EQ(r.status, 200) << r.raw;
    for (const auto& v : r.body["data"])
      if (v["business"]["name"] == name) return v;
    ADD_FAILURE() << "no vendor " << name;
    return json::object();
  }
};

}  // namespace

TEST(OperatorPages, VendorsAreListedWithTheirBusinessAndReason) {
  Operator o;
  const json shady = o.vendor("Shady Spares");
  EXPECT_EQ(shady["status"], "suspended");
  EXPECT_FALSE(shady["suspensionReason"].get<std::string>().empty());
  const json volt = o.vendor("Volt Parts Wholesale");
  EXPECT_EQ(volt["business"]["ownerName"], "Vera Volt");
  EXPECT_EQ(volt["business"]["email"], "parts@demo.tolvaro.test");
  EXPECT_EQ(volt["status"], "active");
  // An active vendor has a JSON null here, not an empty string, although the column holds empty
  // text once a vendor is reactivated (see the next test).
  EXPECT_TRUE(volt["suspensionReason"].is_null());
  EXPECT_FALSE(volt["vendorCategory"].get<std::string>().empty());
  // Newest first.
  Resp all = o.srv.get("/api/v1/super-admin/vendors", o.op);
  // Starts at 1 so that each row is compared with the one before it. The timestamps are compared
  // as text, and equal ones pass.
  for (size_t i = 1; i < all.body["data"].size(); ++i) {
    EXPECT_GE(all.body["data"][i - 1]["submittedAt"].get<std::string>(), all.body["data"][i]["submittedAt"].get<std::string>());
  }
}

TEST(OperatorPages, ASuspendedVendorLeavesTheMarketplaceAtOnce) {
  Operator o;
  const std::string owner = o.srv.login("owner@demo.tolvaro.test");
  const std::string volt = o.scalar("SELECT id FROM businesses WHERE name = 'Volt Parts Wholesale'");
  const std::string listing = o.scalar("SELECT id FROM vendor_listings WHERE product_name = 'Phone Battery 3000mAh'");
  const std::string path = "/api/v1/super-admin/vendors/" + volt + "/status";
  Resp market = o.srv.get("/api/v1/admin/vendor/marketplace", owner);
  ASSERT_EQ(market.status, 200);
  // The baseline for the checks below: the vendor's absence after the suspension means something
  // only if its id was in this answer before.
  ASSERT_TRUE(market.raw.find(volt) != std::string::npos);

  // Three refusals with different causes: a status that is not accepted, a reason of 1001
  // characters, and an unknown business. The query after them shows that the profile is still
  // active, so a refused change writes nothing.
  EXPECT_EQ(o.srv.patch(path, {{"status", "closed"}}, o.op).status, 422);
  EXPECT_EQ(o.srv.patch(path, {{"status", "suspended"}, {"suspensionReason", std::string(1001, 'r')}}, o.op).status, 422);
  EXPECT_EQ(o.srv.patch("/api/v1/super-admin/vendors/unknown/status", {{"status", "active"}}, o.op).status, 404);
  EXPECT_EQ(o.scalar("SELECT status FROM vendor_profiles WHERE business_id = ?", volt), "active");

  Resp s = o.srv.patch(path, {{"status", "suspended"}, {"suspensionReason", "Late deliveries"}}, o.op);
  ASSERT_EQ(s.status, 200) << s.raw;
  EXPECT_EQ(s.body["data"]["suspensionReason"], "Late deliveries");
  // Read again with the token obtained before the suspension, so the change reaches sessions that
  // are already open.
  market = o.srv.get("/api/v1/admin/vendor/marketplace", owner);
  EXPECT_EQ(market.raw.find(volt), std::string::npos);
  // Orders by ids remembered from before the suspension. Leaving the marketplace list is not
  // enough: the order itself must be refused too, here with 409.
  Resp quick = o.srv.post("/api/v1/admin/vendor/wholesale-orders",
                          {{"vendorBusinessId", volt}, {"lines", json::array({{{"listingId", listing}, {"qty", 20}}})}},
                          owner);
  EXPECT_EQ(quick.status, 409) << quick.raw;

  Resp back = o.srv.patch(path, {{"status", "active"}, {"suspensionReason", "ignored"}}, o.op);
  ASSERT_EQ(back.status, 200);
  EXPECT_TRUE(back.body["data"]["suspensionReason"].is_null());
  // The reason sent along with "active" is dropped. The column then holds empty text and not NULL,
  // which scalar would have returned as "null".
  EXPECT_EQ(o.scalar("SELECT suspension_reason FROM vendor_profiles WHERE business_id = ?", volt), "");
  EXPECT_NE(o.srv.get("/api/v1/admin/vendor/marketplace", owner).raw.find(volt), std::string::npos);
}

TEST(OperatorPages, DemoRequestsFromTheLandingSite) {
  Operator o;
  // One body for each rule: the name is missing, the name is only spaces, the email is malformed.
  // The posts carry no token, as the landing site has no login.
  struct Bad {
    json body;
  } bad[] = {{{{"email", "a@b.test"}}}, {{{"name", "  "}, {"email", "a@b.test"}}}, {{{"name", "Ann"}, {"email", "nope"}}}};
  for (const auto& b : bad) EXPECT_EQ(o.srv.post("/api/v1/public/demo-requests", b.body).status, 422) << b.body.dump();
  Resp r = o.srv.post("/api/v1/public/demo-requests",
                      {{"name", "Ann Buyer"}, {"email", "Ann@Shop.test"}, {"companySize", "11-50"},
                       {"businessTypes", {"Restaurant", "Retail Store"}}});
  ASSERT_EQ(r.status, 201) << r.raw;
  const std::string id = r.body["data"]["id"];
  // A new request starts as Pending, which is why this filter finds it without any status change.
  Resp list = o.srv.get("/api/v1/super-admin/demo-requests?status=Pending", o.op);
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.body["data"][0]["id"], id);
  EXPECT_EQ(list.body["data"][0]["email"], "ann@shop.test");
  EXPECT_EQ(list.body["data"][0]["businessTypes"].size(), 2u);
  EXPECT_EQ(list.body["total"], list.body["data"].size());
  // An unknown status in the filter is an error, not an empty list.
  EXPECT_EQ(o.srv.get("/api/v1/super-admin/demo-requests?status=Lost", o.op).status, 422);

  const std::string path = "/api/v1/super-admin/demo-requests/" + id + "/status";
  EXPECT_EQ(o.srv.patch(path, {{"status", "Won"}}, o.op).status, 422);
  EXPECT_EQ(o.srv.patch("/api/v1/super-admin/demo-requests/unknown/status", {{"status", "Closed"}}, o.op).status, 404);
  ASSERT_EQ(o.srv.patch(path, {{"status", "Contacted"}}, o.op).status, 200);
  Resp contacted = o.srv.get("/api/v1/super-admin/demo-requests?status=Contacted", o.op);
  bool found = false;
  // Looks through the whole answer instead of relying on the position of the row.
  for (const auto& d : contacted.body["data"]) found = found || d["id"] == id;
  EXPECT_TRUE(found);
}

TEST(OperatorPages, DocumentsTakeOnlyOurPdfUploads) {
  Operator o;
  const std::string pdf = o.srv.upload(o.op, "Terms.pdf", "%PDF-1.4\n%demo\n", "application/pdf").value("url", "");
  // The declared type says PDF but the content does not begin like one, so the declared type alone
  // must not decide.
  const std::string fakePdf = o.srv.upload(o.op, "fake.pdf", "<html>not a pdf</html>", "application/pdf").value("url", "");
  const std::string png = o.srv.upload(o.op, "logo.png", "\x89PNG fake", "image/png").value("url", "");
  const std::string ownerPdf =
      o.srv.upload(o.srv.login("owner@demo.tolvaro.test"), "mine.pdf", "%PDF-1.4\n", "application/pdf").value("url", "");
  const std::string base = o.srv.app->services().publicUrl;
  // The last path segment of the real upload. Put behind a foreign host below, it gives an address
  // that is wrong in its host and not in its key.
  const std::string key = pdf.substr(pdf.rfind('/') + 1);
  for (const std::string& url : {fakePdf, png, ownerPdf, std::string("https://elsewhere.test/api/v1/uploads/" + key),
                                 std::string("javascript:alert(1)"), base + "/api/v1/uploads/../secret"}) {
    EXPECT_EQ(o.srv.post("/api/v1/super-admin/documents", {{"name", "Terms"}, {"url", url}}, o.op).status, 422) << url;
  }
  EXPECT_EQ(o.srv.post("/api/v1/super-admin/documents", {{"name", " "}, {"url", pdf}}, o.op).status, 422);
  // Counted after the refused posts, so the difference of one below belongs to the single accepted
  // document.
  const std::string before = o.scalar("SELECT COUNT(*) FROM platform_documents");

  Resp made = o.srv.post("/api/v1/super-admin/documents", {{"name", "Terms"}, {"url", pdf}}, o.op);
  ASSERT_EQ(made.status, 201) << made.raw;
  const std::string id = made.body["data"]["id"];
  EXPECT_EQ(made.body["data"]["url"], pdf);
  EXPECT_EQ(std::stoi(o.scalar("SELECT COUNT(*) FROM platform_documents")), std::stoi(before) + 1);
  Resp list = o.srv.get("/api/v1/super-admin/documents", o.op);
  EXPECT_EQ(list.body["data"][0]["id"], id);

  const std::string doc = "/api/v1/super-admin/documents/" + id;
  // Changing a document is held to the same rule on its url as creating one. The rename that
  // follows sends no url and must leave the stored one as it was.
  EXPECT_EQ(o.srv.patch(doc, {{"url", png}}, o.op).status, 422);
  Resp renamed = o.srv.patch(doc, {{"name", "Terms 2027"}}, o.op);
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(renamed.body["data"]["name"], "Terms 2027");
  EXPECT_EQ(renamed.body["data"]["url"], pdf);
  ASSERT_EQ(o.srv.del(doc, o.op).status, 200);
  EXPECT_EQ(o.srv.del(doc, o.op).status, 404);
  // Served as it was uploaded.
  Resp file = o.srv.get(pdf.substr(base.size()));
  // Fetched without a token and after the document was deleted: removing a document leaves the
  // uploaded file in place.
  EXPECT_EQ(file.status, 200);
  EXPECT_EQ(file.header("Content-Type"), "application/pdf");
}

TEST(OperatorPages, VendorsAreTheSuperAdminsAlone) {
  Operator o;
  // A staff member with two named permissions and no right to vendors. The 200 answers below show
  // that the 403 is about vendors and not about the account as a whole.
  Resp member = o.srv.post("/api/v1/support/staff",
                           {{"name", "Docs"}, {"email", "docs@platform.test"}, {"password", kPassword},
                            {"permissions", {"sa_manage_documents", "sa_dashboard"}}},
                           o.op);
  ASSERT_EQ(member.status, 201) << member.raw;
  const std::string docs = o.srv.login("docs@platform.test");
  EXPECT_EQ(o.srv.get("/api/v1/super-admin/vendors", docs).status, 403);
  EXPECT_EQ(o.srv.get("/api/v1/super-admin/documents", docs).status, 200);
  EXPECT_EQ(o.srv.get("/api/v1/super-admin/demo-requests", docs).status, 200);
}

}  // namespace tolvaro::test
