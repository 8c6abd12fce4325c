// The clinic's patients and medical invoices: totals the server computes, numbering per business, files
// kept as uploads, instalment plans that never lose a paid row, payment, the unified invoice list's
// medical rows, the refusals that store nothing and the walls between businesses.
#include <map>
#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Both logins work on a fresh TestServer with no registration step, so they come with its demo
// data, along with the clinic's invoices and patients counted below. Tests that need a second
// business register one themselves.
const std::string kClinicOwner = "medical@demo.tolvaro.test";
const std::string kReception = "reception@demo.tolvaro.test";

// Pairs one server with one caller's token, so two Clinics on the same TestServer act as two
// businesses against the same database. It holds the server by reference and must not outlive it.
// It is brace-initialised, so the order srv, token, headers matters.
struct Clinic {
  TestServer& srv;
  std::string token;
  // Extra request headers, used for X-Branch-Id and Idempotency-Key. del() sends the token alone,
  // so these do not reach a DELETE.
  httplib::Headers headers = {};

  Resp post(const std::string& path, const json& body) { return srv.post(kMedicalApi + path, body, token, headers); }
  Resp get(const std::string& path) { return srv.get(kMedicalApi + path, token, headers); }
  Resp patch(const std::string& path, const json& body) { return srv.patch(kMedicalApi + path, body, token, headers); }
  Resp del(const std::string& path) { return srv.del(kMedicalApi + path, token); }

  // Takes the body by value because it may add a phone: a patient without one is refused with 422,
  // and most tests do not care which number it is. EXPECT is used since gtest's ASSERT macros need
  // a function returning void.
  json patient(json body) {
    if (!body.contains("phone")) body["phone"] = "+12025550100";
    Resp r = post("/patients", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  json invoice(json body) {
    Resp r = post("/invoices", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Returns the stored rows as the server answers them, with the ids that pay() needs.
  json plan(const std::string& invoiceId, json rows) {
    Resp r = post("/invoices/" + invoiceId + "/installments", {{"installments", rows}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Sends an empty body with the headers, so an Idempotency-Key reaches the server. It returns the
  // whole response because callers check for 404 and 409 as well as success.
  Resp pay(const std::string& invoiceId, const std::string& installmentId) {
    return srv.send("PATCH", kMedicalApi + "/invoices/" + invoiceId + "/installments/" + installmentId + "/pay", "", token,
                    headers);
  }
  // Gives back the key of the stored file, not a link; an answer without a key becomes an empty
  // string.
  std::string upload(const std::string& filename, const std::string& content, const std::string& type) {
    return srv.upload(token, filename, content, type).value("key", "");
  }
  // Reads the table directly and counts the rows of every business. The name is joined into the
  // SQL because a table name cannot be a bound parameter, so pass fixed names. -1 means the query
  // gave no row, which no real count can be.
  int64_t count(const std::string& table) {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT COUNT(*) FROM " + table);
    return s.step() ? s.i64(0) : -1;
  }
};

// The amount is json so that a test can send a number, a numeric string such as "50.50" or a word
// that must be refused.
json line(const std::string& description, json amount) { return {{"description", description}, {"amount", amount}}; }

// A set ignores the order of the list and hides repeated names, so callers that care about repeats
// also check the total.
std::set<std::string> namesOf(const Resp& r) {
  std::set<std::string> out;
  for (const auto& p : r.body["data"]) out.insert(p["name"].get<std::string>());
  return out;
}

}  // namespace

// Follows invoices from creation through edits to reads by a second business. The clinic's own
// patient and invoice ids are reused by that business at the end, where each use must fail or come
// back empty.
TEST(Medical, TheServerComputesTotalsNumbersPerBusinessAndKeepsTheBranchAndCurrency) {
  TestServer srv;
  Clinic desk{srv, srv.login(kReception)};
  Clinic other{srv, srv.registerBusiness("Other Clinic", "other@clinic.test")};
  const std::string pid = desk.patient({{"name", "Nora Lind"}})["id"];

  // The rate is json because the table sends it as a number, as a string and as null.
  struct Case {
    json lines;
    json rate;
    double subtotal, tax, total;
  };
  // Tax is the subtotal times the rate, rounded to cents: 150.50 at 7.5 % is 11.2875, stored as
  // 11.29, for a total of 161.79. Strings must give the same result as numbers. A rate of 100
  // doubles 0.30 to 0.60, and a null rate counts as no tax.
  const Case cases[] = {
      {{line("Consultation", 100.00), line("Blood test", 50.50)}, 7.5, 150.50, 11.29, 161.79},
      {{line("Consultation", 100.00), line("Blood test", "50.50")}, "7.5", 150.50, 11.29, 161.79},
      {{line("Consultation", 100.00), line("Blood test", 50.50)}, 0, 150.50, 0, 150.50},
      {{line("Dressing", 0.1), line("Swab", 0.2)}, 100, 0.30, 0.30, 0.60},
      {{line("Check-up", 19.99)}, nullptr, 19.99, 0, 19.99},
  };
  // Five invoices must yield five different numbers; a repeated one would shrink the set and fail
  // the comparison after the loop.
  std::set<std::string> numbers;
  for (const auto& c : cases) {
    json inv = desk.invoice({{"patientId", pid}, {"lineItems", c.lines}, {"taxRate", c.rate}, {"notes", "n"}});
    EXPECT_DOUBLE_EQ(inv["subtotal"].get<double>(), c.subtotal) << c.lines;
    EXPECT_DOUBLE_EQ(inv["taxAmount"].get<double>(), c.tax) << c.lines;
    EXPECT_DOUBLE_EQ(inv["total"].get<double>(), c.total) << c.lines;
    EXPECT_EQ(inv["status"], "Draft");
    EXPECT_EQ(inv["currency"], "USD");
    // The invoice embeds exactly the patient's id and name; any further field would break this
    // equality.
    EXPECT_EQ(inv["patient"], json({{"id", pid}, {"name", "Nora Lind"}}));
    EXPECT_FALSE(inv["installmentsEnabled"].get<bool>());
    numbers.insert(inv["invoiceNumber"].get<std::string>());
  }
  // After the demo clinic's three invoices.
  EXPECT_EQ(numbers, (std::set<std::string>{"MED-00004", "MED-00005", "MED-00006", "MED-00007", "MED-00008"}));

  // A PATCH computes again from what it changes and what was stored.
  json inv = desk.invoice({{"patientId", pid}, {"lineItems", {line("Consultation", 100), line("X-ray", 50.5)}}});
  const std::string id = inv["id"];
  // Sends the rate without the lines, so the stored 150.50 must be taxed again to reach 161.79.
  // The status is set to Paid by hand, with no instalment involved.
  Resp taxed = desk.patch("/invoices/" + id, {{"taxRate", 7.5}, {"status", "Paid"}});
  ASSERT_EQ(taxed.status, 200) << taxed.raw;
  EXPECT_DOUBLE_EQ(taxed.body["data"]["total"].get<double>(), 161.79);
  EXPECT_EQ(taxed.body["data"]["status"], "Paid");
  // The reverse case: new lines without a rate, so the stored 7.5 % applies to 200 and gives 15 in
  // tax and 215 in total.
  Resp relined = desk.patch("/invoices/" + id, {{"lineItems", {line("Consultation", 200)}}});
  EXPECT_DOUBLE_EQ(relined.body["data"]["taxAmount"].get<double>(), 15);
  EXPECT_DOUBLE_EQ(relined.body["data"]["total"].get<double>(), 215);

  // Stored in the branch the request works in.
  const std::string second = [&] {
    // The connection and statement live only inside this lambda, so both are released before the
    // next request. The query finds the business through the user's e-mail and takes a branch that
    // is not the main one.
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT b.id FROM branches b JOIN users u ON u.business_id = b.business_id "
                       "WHERE u.email = ? AND b.is_main = 0", kReception);
    return s.step() ? s.text(0) : std::string();
  }();
  // Same token as desk, so the header alone moves the invoice to the second branch.
  Clinic branchDesk{srv, desk.token, {{"X-Branch-Id", second}}};
  EXPECT_EQ(branchDesk.invoice({{"patientId", pid}, {"lineItems", {line("Visit", 10)}}})["branchId"], second);

  // The other business numbers from 1, cannot bill the clinic's patient and sees none of its invoices.
  const std::string theirs = other.patient({{"name", "Their Patient"}})["id"];
  EXPECT_EQ(other.invoice({{"patientId", theirs}, {"lineItems", {line("Visit", 10)}}})["invoiceNumber"], "MED-00001");
  // A foreign patient is answered with 404, just like one that does not exist, and the list
  // filtered by that patient is empty rather than an error.
  EXPECT_EQ(other.post("/invoices", {{"patientId", pid}, {"lineItems", {line("Visit", 10)}}}).status, 404);
  EXPECT_EQ(other.get("/invoices?patientId=" + pid).body["data"].size(), 0u);
  EXPECT_EQ(other.get("/invoices/" + id).status, 404);
  EXPECT_EQ(other.patch("/invoices/" + id, {{"status", "Draft"}}).status, 404);
  EXPECT_EQ(other.del("/invoices/" + id).status, 404);
  EXPECT_EQ(other.get("/invoices/" + id + "/installments").status, 404);
  // Still Paid, which shows two things: the other business's PATCH to Draft changed nothing, and
  // replacing the lines earlier left the status alone.
  EXPECT_EQ(desk.get("/invoices/" + id).body["data"]["status"], "Paid");
}

// Walks one plan through its life: posted, first row paid, posted again with new amounts, then
// paid off row by row. A second invoice covers repeated payments and deletion.
TEST(Medical, ARePostedPlanKeepsThePaidRowAndTheLastPaymentPaysTheInvoice) {
  TestServer srv;
  Clinic desk{srv, srv.login(kReception)};
  Clinic other{srv, srv.registerBusiness("Plan Clinic", "plan@clinic.test")};
  const std::string pid = desk.patient({{"name", "Omar Haddad"}})["id"];
  const std::string id = desk.invoice({{"patientId", pid}, {"lineItems", {line("Surgery", 100)}}})["id"];

  json plan = desk.plan(id, {{{"installmentNumber", 1}, {"amount", 33.33}, {"dueDate", "2027-02-01"}},
                             {{"installmentNumber", 2}, {"amount", 33.33}, {"dueDate", "2027-03-01"}},
                             {{"installmentNumber", 3}, {"amount", "33.34"}, {"dueDate", "2027-04-01"}}});
  // The rows add up to the invoice: 33.33 + 33.33 + 33.34 = 100, with the last amount sent as a
  // string.
  ASSERT_EQ(plan.size(), 3u);
  for (const auto& row : plan) EXPECT_EQ(row["status"], "Pending");
  json inv = desk.get("/invoices/" + id).body["data"];
  // Posting the plan is enough to move the invoice to Partially Paid; no row has been paid yet.
  EXPECT_EQ(inv["status"], "Partially Paid");
  EXPECT_TRUE(inv["installmentsEnabled"].get<bool>());

  const std::string first = plan[0]["id"];
  // Tried while the row is still pending, so the 404 comes from the wrong business and not from a
  // repeated payment. Had it gone through, the clinic's own payment below would get 409.
  EXPECT_EQ(other.pay(id, first).status, 404);
  // One hour in milliseconds. Moving the clock makes paidAt differ from the time the plan was
  // posted, so the check below can tell the two apart.
  srv.clock.advance(3600'000);
  Resp paid = desk.pay(id, first);
  ASSERT_EQ(paid.status, 200) << paid.raw;
  EXPECT_FALSE(paid.body["data"]["allPaid"].get<bool>());
  EXPECT_EQ(paid.body["data"]["status"], "Paid");
  EXPECT_EQ(paid.body["data"]["paidAt"], isoTime(srv.clock.nowMs()));
  // Without an Idempotency-Key, paying a paid row is a conflict.
  EXPECT_EQ(desk.pay(id, first).status, 409);

  // Posted again, as the edit form does with changed amounts: the paid row stays as it was.
  json again = desk.plan(id, {{{"installmentNumber", 1}, {"amount", 50}, {"dueDate", "2027-05-01"}},
                              {{"installmentNumber", 2}, {"amount", 25}, {"dueDate", "2027-06-01"}},
                              {{"installmentNumber", 3}, {"amount", 25}, {"dueDate", "2027-07-01"}}});
  ASSERT_EQ(again.size(), 3u);
  // Row 1 was sent with 50 and a May due date, yet keeps its id, 33.33, February and its payment
  // time. Rows 2 and 3 were pending, so they take the new amounts and dates.
  EXPECT_EQ(again[0]["id"], first);
  EXPECT_EQ(again[0]["status"], "Paid");
  EXPECT_DOUBLE_EQ(again[0]["amount"].get<double>(), 33.33);
  EXPECT_EQ(again[0]["dueDate"], "2027-02-01");
  EXPECT_EQ(again[0]["paidAt"], paid.body["data"]["paidAt"]);
  EXPECT_DOUBLE_EQ(again[1]["amount"].get<double>(), 25);
  EXPECT_EQ(again[2]["dueDate"], "2027-07-01");
  // Reading the plan back must match the answer to the POST exactly, in content and order.
  EXPECT_EQ(desk.get("/invoices/" + id + "/installments").body["data"], again);
  EXPECT_EQ(desk.pay(id, plan[1]["id"]).status, 404);  // the replaced pending row is gone

  // Uses the ids from the second posting, since the pending rows were replaced. One row is still
  // open after this payment, so allPaid is false and the invoice stays Partially Paid.
  Resp second = desk.pay(id, again[1]["id"]);
  EXPECT_FALSE(second.body["data"]["allPaid"].get<bool>());
  EXPECT_EQ(desk.get("/invoices/" + id).body["data"]["status"], "Partially Paid");
  // The last open row settles the invoice, and the kept first payment counts towards that.
  Resp last = desk.pay(id, again[2]["id"]);
  ASSERT_EQ(last.status, 200) << last.raw;
  EXPECT_TRUE(last.body["data"]["allPaid"].get<bool>());
  EXPECT_EQ(desk.get("/invoices/" + id).body["data"]["status"], "Paid");

  // A payment sent twice with one Idempotency-Key is recorded once.
  const std::string id2 = desk.invoice({{"patientId", pid}, {"lineItems", {line("Therapy", 40)}}})["id"];
  // These rows carry no installmentNumber, which the server accepts.
  json p2 = desk.plan(id2, {{{"amount", 20}, {"dueDate", "2027-02-01"}}, {{"amount", 20}, {"dueDate", "2027-03-01"}}});
  // Same user as desk with a fixed key. The second keyed request gets 200 where a plain one gets
  // 409, so it is answered as a repeat of the first rather than as a new payment.
  Clinic keyed{srv, desk.token, {{"Idempotency-Key", "pay-once"}}};
  EXPECT_EQ(keyed.pay(id2, p2[0]["id"]).status, 200);
  EXPECT_EQ(keyed.pay(id2, p2[0]["id"]).status, 200);
  EXPECT_EQ(desk.pay(id2, p2[0]["id"]).status, 409);

  // Deleting the invoice takes its instalments with it.
  ASSERT_EQ(desk.del("/invoices/" + id2).status, 200);
  EXPECT_EQ(desk.get("/invoices/" + id2 + "/installments").status, 404);
  auto db = srv.app->services().db.acquire();
  // Looks in the table itself, because the 404 above comes from the missing invoice and would also
  // appear if its rows had been left behind.
  auto s = db->query("SELECT COUNT(*) FROM medical_installments WHERE invoice_id = ?", id2);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.i64(0), 0);
}

// Follows one patient with files through creation, edit, refused files, search, rename and
// deletion, with a second business trying the same record along the way.
TEST(Medical, PatientsKeepTheirFilesAsUploadsAndAreFoundByNamePhoneDigitsAndEmail) {
  TestServer srv;
  Clinic desk{srv, srv.login(kReception)};
  Clinic other{srv, srv.registerBusiness("File Clinic", "files@clinic.test")};
  const std::string pdf = desk.upload("scan.pdf", "%PDF-1.4 test", "application/pdf");
  const std::string png = desk.upload("xray.png", "\x89PNG fake", "image/png");
  // Built from the running server's port, so the expected links match wherever this instance
  // listens.
  const std::string uploads = "http://127.0.0.1:" + std::to_string(srv.port) + "/api/v1/uploads/";

  json p = desk.patient({{"name", "  Ivy Chen "},
                         {"gender", "Female"},
                         {"bloodType", "AB-"},
                         {"phone", "+12025550177"},
                         {"email", "ivy.chen@example.com"},
                         {"medicalHistory", "Penicillin allergy"},
                         {"dateOfBirth", "1990-06-15"},
                         {"documentUrls", {pdf, "https://files.example.com/records/old.pdf"}},
                         {"imageUrls", {uploads + png}}});
  // The patient above names files in three ways: a bare upload key, an outside link and a full
  // link to an upload. The name was sent with blanks around it and must come back trimmed.
  const std::string id = p["id"];
  EXPECT_EQ(p["name"], "Ivy Chen");
  EXPECT_EQ(p["dateOfBirth"], "1990-06-15");
  // A patient's files are private: their links carry a signature that runs out.
  auto unsignedFiles = [](json files) {
    // Works on its own copy, so p keeps the signed links for the edit below. Just the links to
    // this server must be signed; rfind at position 0 is a prefix test that leaves outside links
    // out of that check.
    for (auto& f : files) {
      const std::string url = f["url"];
      if (url.rfind("http://127.0.0.1", 0) == 0) {
        EXPECT_TRUE(isSignedLink(url)) << url;
      }
      f["url"] = withoutSignature(url);
    }
    return files;
  };
  // An upload sent as a key comes back as a full link with its original file name. The outside
  // link is kept as it is and named after the last part of its path.
  EXPECT_EQ(unsignedFiles(p["documents"]),
            json({{{"url", uploads + pdf}, {"name", "scan.pdf"}},
                  {{"url", "https://files.example.com/records/old.pdf"}, {"name", "old.pdf"}}}));
  EXPECT_EQ(unsignedFiles(p["images"]), json({{{"url", uploads + png}, {"name", "xray.png"}}}));

  // The edit form sends back the links it was given; they stay the same uploads.
  json links = json::array();
  // Collects the links with their signatures still on, so the server has to recognise a signed
  // link as its own upload.
  for (const auto& d : p["documents"]) links.push_back(d["url"]);
  // Null clears the blood type, whereas a field left out, like the birth date, keeps its value.
  Resp same = desk.patch("/patients/" + id, {{"documentUrls", links}, {"bloodType", nullptr}, {"gender", "Other"}});
  ASSERT_EQ(same.status, 200) << same.raw;
  EXPECT_EQ(same.body["data"]["documents"], p["documents"]);
  EXPECT_TRUE(same.body["data"]["bloodType"].is_null());
  EXPECT_EQ(same.body["data"]["gender"], "Other");
  EXPECT_EQ(same.body["data"]["dateOfBirth"], "1990-06-15");  // not sent, not changed

  // Files that are not the business's uploads nor http(s) links are refused.
  const std::string theirs = other.upload("their.pdf", "%PDF other", "application/pdf");
  // The refused values are another business's upload key, two links with other schemes, a local
  // path and a link to this server with a key that no upload here returned.
  for (const json& bad : {json(theirs), json("javascript:alert(1)//x.pdf"), json("data:application/pdf;base64,AA"),
                          json("/etc/passwd.pdf"), json(uploads + "0123456789abcdef0123456789abcdef.pdf")}) {
    Resp r = desk.patch("/patients/" + id, {{"documentUrls", json::array({bad})}});
    EXPECT_EQ(r.status, 422) << bad << ": " << r.raw;
  }
  // The refused edits must leave the earlier list in place, not empty it.
  EXPECT_EQ(desk.get("/patients/" + id).body["data"]["documents"], p["documents"]);

  // Two more patients give the searches something to leave out: Ivan shares "Iv" and the start of
  // the phone number with Ivy, and Marco's e-mail ends in .org where hers ends in .com.
  desk.patient({{"name", "Marco Rossi"}, {"phone", "+393331234567"}, {"email", "m.rossi@example.org"}});
  desk.patient({{"name", "Ivan Petrov"}, {"phone", "+12025559999"}});
  struct Search {
    std::string query;
    std::set<std::string> names;
  };
  // Case is ignored, and phones are matched by digits anywhere in the number: "(202) 555-0177"
  // becomes 2025550177, found in +12025550177, and "333 123" becomes 333123, found in
  // +393331234567. "100%" must find nobody.
  const Search searches[] = {
      {"ivy", {"Ivy Chen"}},
      {"Iv", {"Ivy Chen", "Ivan Petrov"}},
      {"(202) 555-0177", {"Ivy Chen"}},
      {"333 123", {"Marco Rossi"}},
      {"example.org", {"Marco Rossi"}},
      {"100%", {}},
  };
  for (const auto& s : searches) {
    // Blanks, brackets and the percent sign would break or change the query string if sent
    // unencoded.
    Resp r = desk.get("/patients?search=" + httplib::detail::encode_query_param(s.query));
    ASSERT_EQ(r.status, 200) << r.raw;
    EXPECT_EQ(namesOf(r), s.names) << s.query;
    // Catches a patient listed twice, which the set of names would hide.
    EXPECT_EQ(r.body["total"], s.names.size()) << s.query;
  }
  // With six patients and two per page, page 2 holds the third and fourth, while total counts all
  // pages.
  Resp page = desk.get("/patients?page=2&limit=2");
  EXPECT_EQ(page.body["data"].size(), 2u);  // three here and the demo clinic's three
  EXPECT_EQ(page.body["total"], 6);

  // Invoices outlive their patient, with the name they were billed to.
  const std::string inv = desk.invoice({{"patientId", id}, {"lineItems", {line("Allergy test", 80)}}})["id"];
  // The rename comes after the invoice was made, and the invoice is later expected to show the new
  // name. So an edit to the patient reaches existing invoices, and deleting the patient must keep
  // the last name.
  ASSERT_EQ(desk.patch("/patients/" + id, {{"name", "Ivy Chen-Wu"}}).status, 200);
  EXPECT_EQ(other.get("/patients/" + id).status, 404);
  EXPECT_EQ(other.patch("/patients/" + id, {{"name", "Taken"}}).status, 404);
  EXPECT_EQ(other.del("/patients/" + id).status, 404);
  EXPECT_EQ(other.get("/patients/" + id + "/prescriptions").status, 404);
  EXPECT_EQ(namesOf(other.get("/patients")), std::set<std::string>{});
  // A patient without prescriptions gets 200 and an empty list; 404 is for a patient the business
  // does not have.
  Resp rx = desk.get("/patients/" + id + "/prescriptions");
  ASSERT_EQ(rx.status, 200);
  EXPECT_TRUE(rx.body["data"].empty());
  ASSERT_EQ(desk.del("/patients/" + id).status, 200);
  EXPECT_EQ(desk.get("/patients/" + id).status, 404);
  json kept = desk.get("/invoices/" + inv).body["data"];
  EXPECT_EQ(kept["patient"]["name"], "Ivy Chen-Wu");
}

// Runs a table of bad requests, each expecting 422 with a message, and compares row counts before
// and after. Edits do not change counts, so stored values are read back as well.
TEST(Medical, BadInputIsRefusedWithAMessageAndStoresNothing) {
  TestServer srv;
  Clinic desk{srv, srv.login(kReception)};
  const std::string pid = desk.patient({{"name", "Base Patient"}})["id"];
  const std::string inv = desk.invoice({{"patientId", pid}, {"lineItems", {line("Visit", 10)}}})["id"];
  // A plan that would be accepted; its first row alone serves as the one-row case.
  const json two = {{{"amount", 5}, {"dueDate", "2027-02-01"}}, {{"amount", 5}, {"dueDate", "2027-03-01"}}};

  struct Case {
    std::string label, method, path;
    json body;
  };
  auto plan = [](json rows) { return json{{"installments", rows}}; };
  // A plan may have 2 to 24 rows, so these lists sit on either side of the upper limit. Their due
  // dates are all the same, which is allowed: dates may repeat but not go backwards.
  json rows24 = json::array(), rows25 = json::array();
  for (int i = 0; i < 25; ++i) {
    const json row = {{"amount", 1}, {"dueDate", "2027-02-01"}};
    if (i < 24) rows24.push_back(row);
    rows25.push_back(row);
  }
  // Patient bodies carry a valid phone, except in the two cases about the phone, so that the field
  // named in the label is what gets refused. Keep that up when adding a case, or it may pass for
  // the wrong reason.
  const Case cases[] = {
      {"blank name", "POST", "/patients", {{"phone", "+12025550100"}, {"name", "  "}}},
      {"unknown gender", "POST", "/patients", {{"phone", "+12025550100"}, {"name", "A"}, {"gender", "male"}}},
      {"unknown blood type", "POST", "/patients", {{"phone", "+12025550100"}, {"name", "A"}, {"bloodType", "C+"}}},
      {"invalid phone", "POST", "/patients", {{"name", "A"}, {"phone", "0300 1234567"}}},
      {"invalid e-mail", "POST", "/patients", {{"phone", "+12025550100"}, {"name", "A"}, {"email", "not-an-email"}}},
      {"birth date not a date", "POST", "/patients", {{"phone", "+12025550100"}, {"name", "A"}, {"dateOfBirth", "15/06/1990"}}},
      {"birth date with a time", "POST", "/patients", {{"phone", "+12025550100"}, {"name", "A"}, {"dateOfBirth", "1990-06-15T10:00:00Z"}}},
      {"birth date in the future", "POST", "/patients", {{"phone", "+12025550100"}, {"name", "A"}, {"dateOfBirth", "2031-01-01"}}},
      {"blank name on edit", "PATCH", "/patients/" + pid, {{"name", ""}}},
      {"no phone", "POST", "/patients", {{"name", "A"}}},
      {"phone cleared on edit", "PATCH", "/patients/" + pid, {{"phone", ""}}},
      {"tax above 100", "POST", "/invoices", {{"patientId", pid}, {"lineItems", {line("X", 1)}}, {"taxRate", 100.5}}},
      {"negative tax", "POST", "/invoices", {{"patientId", pid}, {"lineItems", {line("X", 1)}}, {"taxRate", -1}}},
      {"negative amount", "POST", "/invoices", {{"patientId", pid}, {"lineItems", {line("X", -5)}}}},
      {"non-numeric amount", "POST", "/invoices", {{"patientId", pid}, {"lineItems", {line("X", "ten")}}}},
      {"no described line", "POST", "/invoices", {{"patientId", pid}, {"lineItems", {line("  ", 5)}}}},
      {"no line", "POST", "/invoices", {{"patientId", pid}, {"lineItems", json::array()}}},
      {"no patient", "POST", "/invoices", {{"lineItems", {line("X", 1)}}}},
      {"unknown status", "POST", "/invoices", {{"patientId", pid}, {"lineItems", {line("X", 1)}}, {"status", "Void"}}},
      {"tax above 100 on edit", "PATCH", "/invoices/" + inv, {{"taxRate", 101}}},
      {"row without due date", "POST", "/invoices/" + inv + "/installments",
       plan({{{"amount", 5}, {"dueDate", "2027-02-01"}}, {{"amount", 5}, {"dueDate", ""}}})},
      {"row with a bad due date", "POST", "/invoices/" + inv + "/installments",
       plan({{{"amount", 5}, {"dueDate", "2027-02-01"}}, {{"amount", 5}, {"dueDate", "soon"}}})},
      {"negative row", "POST", "/invoices/" + inv + "/installments",
       plan({{{"amount", -5}, {"dueDate", "2027-02-01"}}, {{"amount", 5}, {"dueDate", "2027-03-01"}}})},
      {"due dates backwards", "POST", "/invoices/" + inv + "/installments",
       plan({{{"amount", 5}, {"dueDate", "2027-03-01"}}, {{"amount", 5}, {"dueDate", "2027-02-01"}}})},
      {"one row", "POST", "/invoices/" + inv + "/installments", plan(json::array({two[0]}))},
      {"25 rows", "POST", "/invoices/" + inv + "/installments", plan(rows25)},
      {"repeated number", "POST", "/invoices/" + inv + "/installments",
       plan({{{"installmentNumber", 1}, {"amount", 5}, {"dueDate", "2027-02-01"}},
             {{"installmentNumber", 1}, {"amount", 5}, {"dueDate", "2027-03-01"}}})},
  };
  const std::string tables[] = {"medical_patients", "medical_invoices", "medical_installments"};
  // Counted after the base patient and invoice exist, so any difference comes from the cases.
  std::map<std::string, int64_t> before;
  for (const auto& t : tables) before[t] = desk.count(t);
  for (const auto& c : cases) {
    // Sent raw because the method varies, and because Clinic::patient would fill in the phone that
    // one case leaves out.
    Resp r = srv.send(c.method, kMedicalApi + c.path, c.body.dump(), desk.token);
    EXPECT_EQ(r.status, 422) << c.label << ": " << r.raw;
    EXPECT_FALSE(r.body.value("message", "").empty()) << c.label;
  }
  for (const auto& t : tables) EXPECT_EQ(desk.count(t), before[t]) << t;
  // The refusals name the line or instalment in the form's words.
  EXPECT_EQ(desk.post("/invoices", {{"patientId", pid}, {"lineItems", {line("X", 1), line("Y", -5)}}}).body["message"],
            "Line 2: Amount must not be negative");
  // Sent as number 2, then number 1, with the dates rising in that order. The server judges dates
  // by instalment number: 1 is due in March and 2 in February, hence the message.
  EXPECT_EQ(desk.post("/invoices/" + inv + "/installments",
                      plan({{{"installmentNumber", 2}, {"amount", 5}, {"dueDate", "2027-02-01"}},
                            {{"installmentNumber", 1}, {"amount", 5}, {"dueDate", "2027-03-01"}}}))
                .body["message"],
            "Installment 2 is due before installment 1");
  // Covers the refused edits: a rate of 101 and a blank name must not have reached the stored
  // rows.
  json stored = desk.get("/invoices/" + inv).body["data"];
  EXPECT_DOUBLE_EQ(stored["taxRate"].get<double>(), 0);
  EXPECT_EQ(desk.get("/patients/" + pid).body["data"]["name"], "Base Patient");

  // The limits themselves pass.
  EXPECT_EQ(desk.post("/invoices/" + inv + "/installments", plan(rows24)).status, 201);
  EXPECT_EQ(desk.post("/invoices", {{"patientId", pid}, {"lineItems", {line("X", 1)}}, {"taxRate", 100}}).status, 201);
  // Today is taken from the server's clock, so the test does not depend on the real date.
  EXPECT_EQ(desk.post("/patients", {{"name", "Born Today"}, {"phone", "+12025550100"}, {"dateOfBirth", isoDate(srv.clock.nowMs())}}).status, 201);
}

TEST(Medical, TheUnifiedListShowsMedicalRowsWithWhatWasPaidAndOnlyToItsBusinessAndBranch) {
  TestServer srv;
  Clinic owner{srv, srv.login(kClinicOwner)};
  Clinic other{srv, srv.registerBusiness("Unified Clinic", "unified@clinic.test")};
  // Sends the token but not c.headers, which is why the branch check at the end calls srv.get
  // itself.
  auto unified = [&](Clinic& c, const std::string& query) {
    Resp r = srv.get("/api/v1/admin/orders/unified" + query, c.token);
    EXPECT_EQ(r.status, 200) << query << ": " << r.raw;
    return r.body;
  };
  // The demo clinic: a paid invoice of 95, a plan of 3 × 120 with the first paid, a draft with 7.5 % tax.
  json demo = unified(owner, "?type=medical");
  ASSERT_EQ(demo["total"], 3);
  // Keyed by name and status because Amina Qureshi has two invoices. A shared key would overwrite
  // a row, and the size check after the loop would catch it.
  std::map<std::string, json> byPatientStatus;
  for (const auto& row : demo["data"]) {
    EXPECT_EQ(row["type"], "medical");
    byPatientStatus[row["customerName"].get<std::string>() + "/" + row["status"].get<std::string>()] = row;
  }
  ASSERT_EQ(byPatientStatus.size(), 3u) << demo;
  // The paid invoice reports its full total as paid, while the plan reports the paid row alone:
  // 120 of 3 × 120 = 360. The draft's tax is 5.5875, rounded to 5.59.
  EXPECT_DOUBLE_EQ(byPatientStatus["Daniel Okafor/Paid"]["amountPaid"].get<double>(), 95);
  EXPECT_DOUBLE_EQ(byPatientStatus["Amina Qureshi/Partially Paid"]["totalAmount"].get<double>(), 360);
  EXPECT_DOUBLE_EQ(byPatientStatus["Amina Qureshi/Partially Paid"]["amountPaid"].get<double>(), 120);
  EXPECT_DOUBLE_EQ(byPatientStatus["Amina Qureshi/Draft"]["totalAmount"].get<double>(), 80.09);  // 74.50 + 5.59
  EXPECT_DOUBLE_EQ(byPatientStatus["Amina Qureshi/Draft"]["amountPaid"].get<double>(), 0);

  struct Case {
    std::string query;
    int64_t total;
  };
  // Search matches part of a customer name or invoice number, with or without a type. Medical rows
  // must not appear under type=sales.
  const Case cases[] = {
      {"?type=medical&status=Paid", 1},
      {"?type=medical&status=Partially%20Paid", 1},
      {"?type=medical&status=Draft", 1},
      {"?type=medical&search=Amina", 2},
      {"?type=medical&search=MED-0000", 3},
      {"?type=sales", 0},
      {"?search=Okafor", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(unified(owner, c.query)["total"], c.total) << c.query;
  // A full invoice number must find exactly that invoice.
  json number = unified(owner, "?search=" + byPatientStatus["Daniel Okafor/Paid"]["invoiceNumber"].get<std::string>());
  ASSERT_EQ(number["total"], 1);
  EXPECT_EQ(number["data"][0]["id"], byPatientStatus["Daniel Okafor/Paid"]["id"]);

  // Another business and the clinic's second branch see none of them.
  EXPECT_EQ(unified(other, "?type=medical")["total"], 0);
  EXPECT_EQ(unified(other, "")["total"], 0);
  const std::string second = [&] {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT b.id FROM branches b JOIN users u ON u.business_id = b.business_id "
                       "WHERE u.email = ? AND b.is_main = 0", kClinicOwner);
    return s.step() ? s.text(0) : std::string();
  }();
  // The same owner and token as above, so the empty result is due to the branch header.
  Resp branch = srv.get("/api/v1/admin/orders/unified?type=medical", owner.token, {{"X-Branch-Id", second}});
  EXPECT_EQ(branch.body["total"], 0) << branch.raw;
}

// Sends every listed route twice, as a cashier without the module and with no token at all. The
// list is written by hand, so a new route is covered once it is added here.
TEST(Medical, EveryRouteAsksForTheMedicalModule) {
  TestServer srv;
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  const std::string reception = srv.login(kReception);
  // Matches no record, and the body sent is an empty object. The expected 403 and 401 therefore
  // also show that access is checked before the record is looked up or the input validated.
  const std::string id = "0000000000000000";
  const std::pair<std::string, std::string> routes[] = {
      {"GET", "/patients"},
      {"POST", "/patients"},
      {"GET", "/patients/" + id},
      {"PATCH", "/patients/" + id},
      {"DELETE", "/patients/" + id},
      {"GET", "/patients/" + id + "/prescriptions"},
      {"GET", "/invoices"},
      {"POST", "/invoices"},
      {"PATCH", "/invoices/" + id},
      {"DELETE", "/invoices/" + id},
      {"GET", "/invoices/" + id + "/installments"},
      {"POST", "/invoices/" + id + "/installments"},
      {"PATCH", "/invoices/" + id + "/installments/" + id + "/pay"},
  };
  for (const auto& [method, path] : routes) {
    EXPECT_EQ(srv.send(method, kMedicalApi + path, "{}", cashier).status, 403) << method << " " << path;
    EXPECT_EQ(srv.send(method, kMedicalApi + path, "{}").status, 401) << method << " " << path;
  }
  // The counterpart to the refusals: the same path opens for the two accounts that have the
  // module.
  EXPECT_EQ(srv.get(kMedicalApi + "/patients", reception).status, 200);
  EXPECT_EQ(srv.get(kMedicalApi + "/patients", srv.login(kClinicOwner)).status, 200);
  // The receptionist also reads the unified invoice list.
  EXPECT_EQ(srv.get("/api/v1/admin/orders/unified", reception).status, 200);
}

}  // namespace tolvaro::test
