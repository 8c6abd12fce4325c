// Print templates: defaults, whole-record saves, field checks, access codes, tenancy and branches.
#include "seed/seed.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Kept out of the table below because this template has fields the others lack, such as paperSize
// and typeOverrides, and its own set of defaults.
const std::string kInvoice = "/api/v1/admin/invoice-template";

// What differs between the other templates: where each is served, which code allows writing it,
// the footer it starts with and the message returned after a save.
struct DocumentKind {
  std::string path;
  std::string writeCode;
  std::string defaultFooter;
  std::string savedMessage;
};

// Tests that need just one kind take entry 0, the payslip. One of them relies on its code being
// different from manage_invoices, so keep that in mind when reordering.
const std::vector<DocumentKind> kDocumentKinds = {
    {"/api/v1/admin/payslip-template", "manage_payroll",
     "This is a computer-generated payslip and does not require a signature.", "Payslip template saved"},
    {"/api/v1/admin/gaming-ticket-template", "manage_gaming_tickets",
     "Please keep this ticket until your session ends.", "Gaming ticket template saved"},
    {"/api/v1/admin/real-estate/rent-invoice-template", "manage_re_rent", "Thank you for your prompt payment.",
     "Rent invoice template saved"},
};

// The demo business's main branch has the same id as the business, so the tests also use this
// value as a branch id.
std::string demoBusinessId(TestServer& srv) {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT id FROM businesses WHERE name = 'Demo Business'");
  return s.step() ? s.text(0) : "";
}

// An employee of the demo business holding exactly `codes`; returns its token.
std::string employeeWith(TestServer& srv, const std::string& email, const std::vector<std::string>& codes) {
  {
    // The inner block gives the connection back before the login request is made. The id lookup on
    // the next line acquires a second connection while this one is still held.
    auto db = srv.app->services().db.acquire();
    const std::string business = demoBusinessId(srv);
    // The id is passed twice, once for the business and once for its main branch.
    seed::createUser(*db, srv.app->services(), business, business, "Test Employee", email, "", kPassword, "staff",
                     codes, true);
  }
  return srv.login(email);
}

// Mixes values to keep with values to drop: "bogus" is not a known document type and
// "somethingElse" not a known field. The empty repair footer is a real override and must survive,
// unlike a footer that was never sent.
json invoiceRecord() {
  return {{"style", "modern"},
          {"primaryColor", "#10b981"},
          {"fontSize", "large"},
          {"paperSize", "thermal-58"},
          {"showBusinessAddress", true},
          {"showTaxBreakdown", false},
          {"ticketShowPriority", true},
          {"typeOverrides",
           {{"sales", {{"footerMessage", "Come again!"}}}, {"repair", {{"footerMessage", ""}}}, {"bogus", {}}}},
          {"somethingElse", "dropped"}};
}

}  // namespace

// Follows one record through its life: defaults before any save, a full save, then a much smaller
// save that must replace the record and not merge into it.
TEST(Templates, InvoiceTemplateStartsAsTheDefaultsAndSavesAWholeRecord) {
  TestServer srv;
  std::string owner = srv.login(kOwner);

  Resp fresh = srv.get(kInvoice, owner);
  ASSERT_EQ(fresh.status, 200) << fresh.raw;
  const json& d = fresh.body["data"]["config"];
  EXPECT_EQ(d["style"], "classic");
  EXPECT_EQ(d["primaryColor"], "#2563eb");
  EXPECT_EQ(d["paperSize"], "a4");
  EXPECT_EQ(d["showBusinessAddress"], false);
  EXPECT_EQ(d["showBusinessEmail"], true);
  EXPECT_EQ(d["ticketShowPhysicalLocation"], false);
  // Starts as an empty object, not null or missing.
  EXPECT_EQ(d["typeOverrides"], json::object());

  Resp saved = srv.put(kInvoice, invoiceRecord(), owner);
  ASSERT_EQ(saved.status, 200) << saved.raw;
  EXPECT_EQ(saved.body["message"], "Invoice template saved");

  Resp again = srv.get(kInvoice, owner);
  ASSERT_EQ(again.status, 200);
  const json& c = again.body["data"]["config"];
  // The save answers with the record as it will be read later, including filled-in defaults and
  // without the dropped fields.
  EXPECT_EQ(c, saved.body["data"]["config"]);
  EXPECT_EQ(c["style"], "modern");
  EXPECT_EQ(c["primaryColor"], "#10b981");
  EXPECT_EQ(c["paperSize"], "thermal-58");
  EXPECT_EQ(c["showBusinessAddress"], true);
  EXPECT_EQ(c["showTaxBreakdown"], false);
  EXPECT_EQ(c["showOrderNumber"], true);  // not sent: the default
  // The unknown type is gone while the empty repair footer is still there. The parentheses around
  // the object keep its commas from splitting the macro's arguments.
  EXPECT_EQ(c["typeOverrides"], (json{{"sales", {{"footerMessage", "Come again!"}}}, {"repair", {{"footerMessage", ""}}}}));
  EXPECT_FALSE(c.contains("somethingElse"));

  // A second save replaces the record: what it leaves out goes back to the defaults.
  ASSERT_EQ(srv.put(kInvoice, {{"style", "minimal"}}, owner).status, 200);
  const json after = srv.get(kInvoice, owner).body["data"]["config"];
  EXPECT_EQ(after["style"], "minimal");
  // Back from thermal-58 to a4, although the second save did not mention the paper size.
  EXPECT_EQ(after["paperSize"], "a4");
  EXPECT_EQ(after["typeOverrides"], json::object());

  // One record per business, whatever the number of saves.
  auto db = srv.app->services().db.acquire();
  // Counts across all businesses, but only the demo business has saved here. A new row for each
  // save would give 2.
  auto s = db->query("SELECT COUNT(*) FROM records WHERE collection = 'invoiceTemplate'");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 1);
}

TEST(Templates, DocumentTemplatesRoundTripWithTheirOwnDefaults) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  for (const auto& k : kDocumentKinds) {
    Resp fresh = srv.get(k.path, owner);
    ASSERT_EQ(fresh.status, 200) << k.path << " " << fresh.raw;
    const json& d = fresh.body["data"]["config"];
    EXPECT_EQ(d["footerText"], k.defaultFooter) << k.path;
    EXPECT_EQ(d["showBusinessPhone"], false) << k.path;
    EXPECT_EQ(d["showLogo"], true) << k.path;
    // These templates do not have a paper size at all, so the field must be absent rather than set
    // to a default.
    EXPECT_FALSE(d.contains("paperSize")) << k.path;

    // Also covers a three-digit colour and a line break in the footer, both of which must come
    // back unchanged.
    json record = {{"style", "modern"}, {"primaryColor", "#abc"}, {"fontSize", "small"}, {"showBusinessPhone", true},
                   {"footerText", "Line one\nLine two"}};
    Resp saved = srv.put(k.path, record, owner);
    ASSERT_EQ(saved.status, 200) << k.path << " " << saved.raw;
    EXPECT_EQ(saved.body["message"], k.savedMessage);
    const json c = srv.get(k.path, owner).body["data"]["config"];
    // Compares only the fields that were sent. The line after the loop covers one that was not and
    // so keeps its default.
    for (auto& [key, value] : record.items()) EXPECT_EQ(c[key], value) << k.path << " " << key;
    EXPECT_EQ(c["showBusinessEmail"], false) << k.path;
  }
  // The kinds are kept apart.
  EXPECT_EQ(srv.get(kInvoice, owner).body["data"]["config"]["style"], "classic");
}

// A value of the wrong JSON type is answered with 400, and one of the right type but with
// unacceptable content with 422. For example, the colour 2563 as a number gives 400 and the text
// "red" gives 422.
TEST(Templates, BadValuesAreRefusedAndLeaveTheStoredRecordAlone) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  // Stores a colour that differs from the default #2563eb, so the check at the end can tell an
  // untouched record from a reset one.
  ASSERT_EQ(srv.put(kInvoice, {{"primaryColor", "#123456"}}, owner).status, 200);

  struct Case {
    const char* what;
    json body;
    int status;
  };
  const std::string longFooter(1001, 'x');
  const std::vector<Case> cases = {
      {"colour name", {{"primaryColor", "red"}}, 422},
      {"colour with markup", {{"primaryColor", "#fff;}</style><script>"}}, 422},
      {"colour with a bad digit", {{"primaryColor", "#12345g"}}, 422},
      {"colour without #", {{"primaryColor", "2563eb"}}, 422},
      {"colour as a number", {{"primaryColor", 2563}}, 400},
      {"unknown paper", {{"paperSize", "letter"}}, 422},
      {"flag as text", {{"showLogo", "yes"}}, 400},
      {"style too long", {{"style", std::string(21, 'm')}}, 422},
      {"footer too long", {{"typeOverrides", {{"sales", {{"footerMessage", longFooter}}}}}}, 422},
      {"footer as a number", {{"typeOverrides", {{"sales", {{"footerMessage", 5}}}}}}, 400},
      {"overrides as a list", {{"typeOverrides", json::array()}}, 400},
      {"body as a list", json::array({1, 2}), 400},
  };
  for (const auto& c : cases) {
    // Apart from the list sent as a body, each case carries a single field, so a refusal can be
    // traced to that value.
    Resp r = srv.put(kInvoice, c.body, owner);
    EXPECT_EQ(r.status, c.status) << c.what << " " << r.raw;
    EXPECT_TRUE(r.body.contains("message")) << c.what;
  }
  // Goes through send, which takes the raw text, because broken JSON cannot be built as a json
  // value.
  EXPECT_EQ(srv.send("PUT", kInvoice, "{not json", owner).status, 400);
  EXPECT_EQ(srv.get(kInvoice, owner).body["data"]["config"]["primaryColor"], "#123456");

  // The colour and footer checks apply to the other templates as well, where the footer is a
  // top-level field instead of part of typeOverrides.
  for (const auto& k : kDocumentKinds) {
    EXPECT_EQ(srv.put(k.path, {{"primaryColor", "javascript:alert(1)"}}, owner).status, 422) << k.path;
    EXPECT_EQ(srv.put(k.path, {{"footerText", longFooter}}, owner).status, 422) << k.path;
  }
}

// For each template, two users without its code may read but not write, a holder of the code may
// write, and a request without a token is turned away.
TEST(Templates, OnlyHoldersOfTheEditingCodeMayWriteWhileEveryMemberReads) {
  TestServer srv;
  std::string cashier = srv.login("cashier@demo.tolvaro.test");
  std::string codeless = employeeWith(srv, "nocodes@demo.tolvaro.test", {});
  std::string invoices = employeeWith(srv, "invoices@demo.tolvaro.test", {"manage_invoices"});

  struct Case {
    std::string path, code;
  };
  std::vector<Case> kinds = {{kInvoice, "manage_invoices"}};
  for (const auto& k : kDocumentKinds) kinds.push_back({k.path, k.writeCode});

  for (const auto& k : kinds) {
    for (const auto& token : {cashier, codeless}) {
      EXPECT_EQ(srv.get(k.path, token).status, 200) << k.path;
      EXPECT_EQ(srv.put(k.path, {{"style", "modern"}}, token).status, 403) << k.path;
    }
    // The invoice holder already exists, so it is reused. For the other kinds an employee is
    // created whose email is made from the code, which keeps the addresses distinct.
    std::string holder = k.code == "manage_invoices" ? invoices : employeeWith(srv, k.code + "@demo.tolvaro.test", {k.code});
    EXPECT_EQ(srv.put(k.path, {{"style", "modern"}}, holder).status, 200) << k.path;
    // Read by the cashier, whose own attempt was refused, so "modern" must come from the holder's
    // save.
    EXPECT_EQ(srv.get(k.path, cashier).body["data"]["config"]["style"], "modern") << k.path;
    // No token gives 401, while a known user without the code got 403 above.
    EXPECT_EQ(srv.put(k.path, {{"style", "minimal"}}).status, 401) << k.path;
  }
  // Holding one template's code does not open another's.
  EXPECT_EQ(srv.put(kDocumentKinds[0].path, {{"style", "minimal"}}, invoices).status, 403);
}

// The demo business saves first, so a leak would show as "modern" or "Demo payslips" where the
// other owner should see defaults.
TEST(Templates, AnotherBusinessNeverSeesOrChangesTheTemplate) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  ASSERT_EQ(srv.put(kInvoice, invoiceRecord(), owner).status, 200);
  ASSERT_EQ(srv.put(kDocumentKinds[0].path, {{"footerText", "Demo payslips"}}, owner).status, 200);

  std::string other = srv.registerBusiness("Other Shop", "other@shop.test");
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(srv.get(kInvoice, other).body["data"]["config"]["style"], "classic");
  EXPECT_EQ(srv.get(kDocumentKinds[0].path, other).body["data"]["config"]["footerText"], kDocumentKinds[0].defaultFooter);
  // The demo business's main branch as the branch header is not the other owner's to use.
  EXPECT_EQ(srv.get(kInvoice, other, {{"X-Branch-Id", demoBusinessId(srv)}}).status, 403);

  ASSERT_EQ(srv.put(kInvoice, {{"style", "minimal"}, {"primaryColor", "#000000"}}, other).status, 200);
  EXPECT_EQ(srv.get(kInvoice, other).body["data"]["config"]["style"], "minimal");
  // Both businesses now have their own saved values, and the demo's must still be those from
  // before the other owner's save.
  const json demo = srv.get(kInvoice, owner).body["data"]["config"];
  EXPECT_EQ(demo["style"], "modern");
  EXPECT_EQ(demo["primaryColor"], "#10b981");
}

// Saves from the second branch, then reads once without a branch header and once as an employee of
// that branch. Both must see the same paper size.
TEST(Templates, EveryBranchOfTheBusinessPrintsWithTheSameTemplate) {
  TestServer srv;
  std::string owner = srv.login(kOwner);
  std::string second;
  {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT id FROM branches WHERE name = 'Second Branch'");
    ASSERT_TRUE(s.step());
    // Copied out so that the id outlives the statement and the connection, which end with this
    // block.
    second = s.text(0);
  }
  // Uses send to pass the branch header along, with the body turned into text first.
  ASSERT_EQ(srv.send("PUT", kInvoice, json{{"paperSize", "thermal-80"}}.dump(), owner, {{"X-Branch-Id", second}}).status,
            200);
  EXPECT_EQ(srv.get(kInvoice, owner).body["data"]["config"]["paperSize"], "thermal-80");
  std::string technician = srv.login("technician@demo.tolvaro.test");  // works in the second branch
  EXPECT_EQ(srv.get(kInvoice, technician).body["data"]["config"]["paperSize"], "thermal-80");
}

}  // namespace tolvaro::test
