// A patient's prescriptions at the clinic: written, listed newest first, replaced and deleted; medications
// kept as their five texts; the doctor never taken from the body; a patient's removal taking them along;
// the refusals that store nothing, and the walls between businesses and around the medical module.
#include <map>

#include "features/medical/medical.hpp"
#include "seed/seed.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

// Each test in this file signs in with this account. The last test also looks up its users row by
// this address, to put a doctor's sign-in into the same business and branch.
const std::string kReception = "reception@demo.tolvaro.test";

// Builds a medication with all five keys present, the form the server answers with, so results can
// be compared by whole-object equality. med("Salbutamol", "100mcg") carries empty texts for
// frequency, duration and instructions rather than leaving those keys out.
json med(const std::string& name, const std::string& dosage = "", const std::string& frequency = "",
         const std::string& duration = "", const std::string& instructions = "") {
  return {{"name", name}, {"dosage", dosage}, {"frequency", frequency}, {"duration", duration},
          {"instructions", instructions}};
}

// Binds one sign-in to the medical routes, so a test can hold two callers side by side on the same
// server. It keeps only a reference to the server, which therefore has to outlive it.
struct Desk {
  TestServer& srv;
  std::string token;

  Resp get(const std::string& path) { return srv.get(kMedicalApi + path, token); }
  Resp post(const std::string& path, const json& body) { return srv.post(kMedicalApi + path, body, token); }
  Resp patch(const std::string& path, const json& body) { return srv.patch(kMedicalApi + path, body, token); }
  Resp del(const std::string& path) { return srv.del(kMedicalApi + path, token); }

  // Hands back the new patient's id for use in later paths. The check is an EXPECT because a gtest
  // ASSERT returns without a value and so compiles only in void functions. Every patient gets the
  // same phone number, so the tests rely on duplicates being accepted within a business.
  std::string patient(const std::string& name) {
    Resp r = post("/patients", {{"name", name}, {"phone", "+12025550100"}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Returns the prescription exactly as the server answered, so a test can later compare it with
  // the listed one, field for field.
  json prescribe(const std::string& patientId, json body) {
    Resp r = post("/patients/" + patientId + "/prescriptions", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // Expects a 200, so it suits only patients this caller can still see. Tests that look for a
  // refusal go through get and check the status themselves.
  json list(const std::string& patientId) {
    Resp r = get("/patients/" + patientId + "/prescriptions");
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"];
  }
};

// Counts straight from the table, across all businesses, so it sees rows that no route would
// return. The default condition "1" is true for every row. The condition is pasted into the SQL as
// it stands, so pass only text built by the test itself. With no result row it gives -1, which
// can't be mistaken for a count.
int64_t rows(TestServer& srv, const std::string& where = "1") {
  auto db = srv.app->services().db.acquire();
  auto s = db->query("SELECT COUNT(*) FROM medical_prescriptions WHERE " + where);
  return s.step() ? s.i64(0) : -1;
}

}  // namespace

TEST(Prescriptions, AreWrittenListedNewestFirstReplacedAndDeleted) {
  TestServer srv;
  Desk desk{srv, srv.login(kReception)};
  const std::string pid = desk.patient("Noor Haddad");

  // The padded diagnosis and the empty next visit are deliberate: the first has to come back
  // trimmed, the second as null rather than as an empty text.
  json older = desk.prescribe(pid, {{"diagnosis", " Sinusitis "},
                                    {"medications", {med("Amoxicillin", "500mg", "Three times daily", "7 days")}},
                                    {"notes", ""},
                                    {"prescribedDate", "2026-11-02"},
                                    {"nextVisitDate", ""}});
  EXPECT_EQ(older["diagnosis"], "Sinusitis");
  EXPECT_EQ(older["patientId"], pid);
  EXPECT_TRUE(older["nextVisitDate"].is_null());
  EXPECT_TRUE(older["doctor"].is_null());
  EXPECT_FALSE(older["createdAt"].get<std::string>().empty());

  // The keys of a medication come back as texts, missing ones empty and others dropped; a nameless
  // one is kept where it was. A doctor in the body changes nothing.
  json newer = desk.prescribe(
      pid, {{"diagnosis", "Asthma flare"},
            {"medications",
             {{{"name", "Salbutamol"}, {"dosage", "100mcg"}, {"colour", "blue"}},
              {{"dosage", "5ml"}, {"name", nullptr}},
              med("Prednisolone", "40mg", "Once daily", "5 days", "With food")}},
            {"notes", "Peak flow twice a day"},
            {"prescribedDate", "2026-12-10"},
            {"nextVisitDate", "2026-12-24"},
            {"doctor", {{"id", "d1"}, {"name", "Dr. Mallory"}, {"specialization", "Forgery"}}},
            {"doctorId", "d1"}});
  // The second entry was sent with a null name, which reads back as an empty text just like a key
  // left out. Comparing the whole array fixes the order and the exact set of keys as well as the
  // values.
  EXPECT_EQ(newer["medications"],
            json({med("Salbutamol", "100mcg"), med("", "5ml"), med("Prednisolone", "40mg", "Once daily", "5 days", "With food")}));
  EXPECT_EQ(newer["nextVisitDate"], "2026-12-24");
  EXPECT_TRUE(newer["doctor"].is_null());
  // Looks at the stored columns too, since a null doctor in the answer would not show whether the
  // body's name or id had been written to the row.
  EXPECT_EQ(rows(srv, "patient_id = '" + pid + "' AND (doctor_id IS NOT NULL OR doctor_name != '')"), 0);

  // Written later but prescribed earlier: the list goes by the prescribed date.
  json oldest = desk.prescribe(pid, {{"diagnosis", "Check-up"}, {"prescribedDate", "2026-01-15"}});
  EXPECT_EQ(oldest["medications"], json::array());
  json listed = desk.list(pid);
  ASSERT_EQ(listed.size(), 3u);
  // Whole-object equality also shows that the list returns the same fields as the create. The
  // dates run 2026-12-10, 2026-11-02, 2026-01-15, while by time of writing the last one would have
  // come first.
  EXPECT_EQ(listed[0], newer);
  EXPECT_EQ(listed[1], older);
  EXPECT_EQ(listed[2]["id"], oldest["id"]);

  // A PATCH replaces the five fields and keeps the rest.
  srv.clock.advance(60'000);
  // The clock was moved on a minute beforehand, otherwise updatedAt could equal the value from
  // creation and the EXPECT_NE below would fail. The empty medications list must clear the stored
  // one, and the patientId in the body must not move the prescription.
  Resp patched = desk.patch("/prescriptions/" + older["id"].get<std::string>(),
                            {{"diagnosis", "Acute sinusitis"},
                             {"medications", json::array()},
                             {"notes", "Steam inhalation"},
                             {"prescribedDate", "2026-11-03"},
                             {"nextVisitDate", "2026-11-10"},
                             {"doctor", {{"name", "Dr. Mallory"}}},
                             {"patientId", "someone-else"}});
  ASSERT_EQ(patched.status, 200) << patched.raw;
  json p = patched.body["data"];
  EXPECT_EQ(p["diagnosis"], "Acute sinusitis");
  EXPECT_EQ(p["medications"], json::array());
  EXPECT_EQ(p["notes"], "Steam inhalation");
  EXPECT_EQ(p["prescribedDate"], "2026-11-03");
  EXPECT_EQ(p["nextVisitDate"], "2026-11-10");
  EXPECT_EQ(p["patientId"], pid);
  EXPECT_TRUE(p["doctor"].is_null());
  EXPECT_EQ(p["createdAt"], older["createdAt"]);
  EXPECT_NE(p["updatedAt"], older["updatedAt"]);
  // The new date, 2026-11-03, still falls between the other two, so the edited prescription stays
  // second.
  EXPECT_EQ(desk.list(pid)[1], p);

  ASSERT_EQ(desk.del("/prescriptions/" + newer["id"].get<std::string>()).status, 200);
  EXPECT_EQ(desk.list(pid).size(), 2u);
  // Gone is gone: neither a second delete nor a PATCH brings it back.
  EXPECT_EQ(desk.del("/prescriptions/" + newer["id"].get<std::string>()).status, 404);
  // The body is valid by itself, so the 404 can only come from the prescription being gone and not
  // from a refused field.
  EXPECT_EQ(desk.patch("/prescriptions/" + newer["id"].get<std::string>(),
                       {{"diagnosis", "Back"}, {"prescribedDate", "2026-12-10"}})
                .status,
            404);
  EXPECT_EQ(desk.list(pid).size(), 2u);
}

TEST(Prescriptions, KeepTheDoctorsNameAsWrittenAndGoWithTheirPatient) {
  TestServer srv;
  Desk desk{srv, srv.login(kReception)};
  const std::string pid = desk.patient("Omar Said");
  const std::string kept = desk.patient("Lina Said");
  // The direct insert below needs the business id, which is read here from the patient's own row.
  // A missing row would give an empty text.
  const std::string bid = [&] {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT business_id FROM medical_patients WHERE id = ?", pid);
    return s.step() ? s.text(0) : std::string();
  }();
  {
    auto db = srv.app->services().db.acquire();
    medical::PrescriptionFields f;
    f.diagnosis = "Migraine";
    f.prescribedDate = "2026-12-01";
    // Written below the HTTP layer because the routes ignore a doctor in the body, so a
    // prescription with a doctor can't be made through them here.
    medical::insertPrescription(*db, bid, pid, f, medical::PrescribingDoctor{"doc-1", "Sara Malik", "Neurology"},
                                srv.clock.nowMs());
    // The doctor's record is gone; the prescription still names them.
    db->query("UPDATE medical_prescriptions SET doctor_id = 'doc-removed' WHERE doctor_id = 'doc-1'").run();
  }
  json listed = desk.list(pid);
  ASSERT_EQ(listed.size(), 1u);
  // The test creates no doctor record under either id, so the name and specialization must come
  // from what was stored with the prescription. Only the id follows the UPDATE.
  EXPECT_EQ(listed[0]["doctor"], json({{"id", "doc-removed"}, {"name", "Sara Malik"}, {"specialization", "Neurology"}}));

  // The clinic's edit keeps the doctor who wrote it.
  Resp r = desk.patch("/prescriptions/" + listed[0]["id"].get<std::string>(),
                      {{"diagnosis", "Chronic migraine"}, {"prescribedDate", "2026-12-01"}, {"doctor", nullptr}});
  ASSERT_EQ(r.status, 200) << r.raw;
  EXPECT_EQ(r.body["data"]["doctor"]["name"], "Sara Malik");

  // Gives the patient a second prescription and another patient one of their own, so the removal
  // has to take both of the first and leave the other alone.
  desk.prescribe(pid, {{"diagnosis", "Follow-up"}, {"prescribedDate", "2026-12-08"}});
  desk.prescribe(kept, {{"diagnosis", "Eczema"}, {"prescribedDate", "2026-12-08"}});
  const std::string invoice = [&] {
    Resp i = desk.post("/invoices", {{"patientId", pid}, {"lineItems", {{{"description", "Visit"}, {"amount", 40}}}}});
    EXPECT_EQ(i.status, 201) << i.raw;
    return i.body["data"].value("id", "");
  }();
  ASSERT_EQ(desk.del("/patients/" + pid).status, 200);
  // Counted in the table, because the 404 for a removed patient would look the same if their
  // prescriptions had been left behind.
  EXPECT_EQ(rows(srv, "patient_id = '" + pid + "'"), 0);
  EXPECT_EQ(desk.get("/patients/" + pid + "/prescriptions").status, 404);
  EXPECT_EQ(desk.list(kept).size(), 1u);
  // Prescriptions go with the patient, but an invoice made out to them stays readable.
  EXPECT_EQ(desk.get("/invoices/" + invoice).status, 200);
}

TEST(Prescriptions, BadInputIsRefusedWithAMessageAndStoresNothing) {
  TestServer srv;
  Desk desk{srv, srv.login(kReception)};
  const std::string pid = desk.patient("Base Patient");
  // A body that is accepted as it stands. Each case below changes one field of it, so a refusal
  // can be put down to that field.
  const json base = {{"diagnosis", "Base"}, {"medications", {med("Base drug")}}, {"prescribedDate", "2026-12-01"}};
  const json stored = desk.prescribe(pid, base);
  const std::string rx = stored["id"];

  // Copies base and applies the changes. A null removes the key, so {"diagnosis", nullptr} sends a
  // body with no diagnosis at all. Medications are the exception: there the null itself is sent,
  // which the POST near the end of this test expects to be accepted.
  auto with = [&](json changes) {
    json b = base;
    for (auto& [k, v] : changes.items()) {
      if (v.is_null() && k != "medications") b.erase(k);
      else b[k] = v;
    }
    return b;
  };
  // The two lists differ only by the last entry: at i = 50 just fiftyOne grows, which puts them on
  // either side of the limit.
  json fifty = json::array(), fiftyOne = json::array();
  for (int i = 0; i < 51; ++i) {
    if (i < 50) fifty.push_back(med("Drug " + std::to_string(i)));
    fiftyOne.push_back(med("Drug " + std::to_string(i)));
  }
  // An empty message means that the wording is left open; the loop still requires some message in
  // the answer.
  struct Case {
    std::string label;
    json body;
    int status;
    std::string message = {};
  };
  // The statuses follow one split: a value of the wrong JSON type, such as a number for a text, is
  // a 400, while a value of the right type that breaks a rule is a 422. The next visit of
  // 2026-11-30 is one day before base's prescribed date.
  const Case cases[] = {
      {"blank diagnosis", with({{"diagnosis", "   "}}), 422, "Diagnosis is required"},
      {"no diagnosis", with({{"diagnosis", nullptr}}), 422, "Diagnosis is required"},
      {"no prescribed date", with({{"prescribedDate", nullptr}}), 422},
      {"prescribed date not a date", with({{"prescribedDate", "12/01/2026"}}), 422},
      {"prescribed date not a calendar day", with({{"prescribedDate", "2026-02-30"}}), 422},
      {"prescribed date with a time", with({{"prescribedDate", "2026-12-01T09:00:00Z"}}), 422},
      {"next visit not a date", with({{"nextVisitDate", "next week"}}), 422},
      {"next visit before the prescription", with({{"nextVisitDate", "2026-11-30"}}), 422},
      {"51 medications", with({{"medications", fiftyOne}}), 422},
      {"diagnosis over the bound", with({{"diagnosis", std::string(2001, 'a')}}), 422},
      {"drug name over the bound", with({{"medications", {med(std::string(2001, 'x'))}}}), 422},
      {"notes over the bound", with({{"notes", std::string(20001, 'n')}}), 422},
      {"medications not a list", with({{"medications", "Paracetamol"}}), 400},
      {"medications of texts", with({{"medications", {"Paracetamol"}}}), 400},
      {"a medication field not text", with({{"medications", {{{"name", "Paracetamol"}, {"dosage", 500}}}}}), 400},
      {"diagnosis not text", with({{"diagnosis", 12}}), 400},
  };
  // Taken after the base prescription is stored, so it is the count that every refused request has
  // to leave as it was.
  const int64_t before = rows(srv);
  for (const auto& c : cases) {
    // Each case goes through both create and replace, since a PATCH has to hold to the same rules
    // as a POST.
    for (const auto& [method, path] : {std::pair<std::string, std::string>{"POST", "/patients/" + pid + "/prescriptions"},
                                       {"PATCH", "/prescriptions/" + rx}}) {
      Resp r = srv.send(method, kMedicalApi + path, c.body.dump(), desk.token);
      EXPECT_EQ(r.status, c.status) << method << " " << c.label << ": " << r.raw;
      const std::string message = r.body.value("message", "");
      EXPECT_FALSE(message.empty()) << c.label;
      if (!c.message.empty()) {
        EXPECT_EQ(message, c.message) << c.label;
      }
    }
  }
  EXPECT_EQ(rows(srv), before);
  // The row count would miss a refused PATCH that still changed something; comparing the full
  // prescription, updatedAt included, catches it.
  EXPECT_EQ(desk.list(pid), json::array({stored}));

  // The limits themselves pass; a next visit on the day itself is allowed.
  EXPECT_EQ(desk.post("/patients/" + pid + "/prescriptions", with({{"medications", fifty}})).status, 201);
  EXPECT_EQ(desk.patch("/prescriptions/" + rx, with({{"nextVisitDate", "2026-12-01"}})).status, 200);
  EXPECT_EQ(desk.post("/patients/" + pid + "/prescriptions", with({{"medications", nullptr}})).status, 201);
  // An unknown patient or prescription.
  EXPECT_EQ(desk.post("/patients/0000000000000000/prescriptions", base).status, 404);
  EXPECT_EQ(desk.get("/patients/0000000000000000/prescriptions").status, 404);
  EXPECT_EQ(desk.patch("/prescriptions/0000000000000000", base).status, 404);
  EXPECT_EQ(desk.del("/prescriptions/0000000000000000").status, 404);
  // The two extra rows are the POST with fifty medications and the one with null medications. The
  // accepted PATCH adds none, and neither do the requests for unknown ids.
  EXPECT_EQ(rows(srv), before + 2);
}

TEST(Prescriptions, AnotherBusinessAndCallersWithoutTheMedicalModuleAreKeptOut) {
  TestServer srv;
  Desk desk{srv, srv.login(kReception)};
  Desk other{srv, srv.registerBusiness("Other Clinic", "rx-other@clinic.test")};
  const std::string pid = desk.patient("Private Patient");
  const json body = {{"diagnosis", "Gout"}, {"prescribedDate", "2026-12-01"}};
  const json rx = desk.prescribe(pid, body);
  const std::string id = rx["id"];

  // Another business gets the same 404 as for an id that doesn't exist, so the answer doesn't
  // reveal that the patient is there. The bodies sent are valid, which rules out a 422 as the
  // reason.
  EXPECT_EQ(other.get("/patients/" + pid + "/prescriptions").status, 404);
  EXPECT_EQ(other.post("/patients/" + pid + "/prescriptions", body).status, 404);
  EXPECT_EQ(other.patch("/prescriptions/" + id, {{"diagnosis", "Taken"}, {"prescribedDate", "2026-12-01"}}).status, 404);
  EXPECT_EQ(other.del("/prescriptions/" + id).status, 404);
  EXPECT_EQ(desk.list(pid), json::array({rx}));

  // A doctor's sign-in of the clinic holds no medical code of the desk.
  {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT business_id, branch_id FROM users WHERE email = ?", kReception);
    ASSERT_TRUE(s.step());
    // The new user takes the desk's business and branch, so the 403s below can't come from
    // belonging to another business.
    seed::createUser(*db, srv.app->services(), s.text(0), s.text(1), "Dr. Portal", "rx-doctor@clinic.test", "", kPassword,
                     "doctor", {}, true);
  }
  const std::string doctor = srv.login("rx-doctor@clinic.test");
  const std::string cashier = srv.login("cashier@demo.tolvaro.test");
  // These paths name a patient and a prescription that exist, so a refusal here is about the
  // caller and not about a missing record.
  const std::pair<std::string, std::string> routes[] = {
      {"GET", "/patients/" + pid + "/prescriptions"},
      {"POST", "/patients/" + pid + "/prescriptions"},
      {"PATCH", "/prescriptions/" + id},
      {"DELETE", "/prescriptions/" + id},
  };
  // A signed-in caller without the right gets 403, and a request with no token gets 401. The same
  // valid body goes with each method, so it gives no reason of its own to refuse.
  for (const auto& [method, path] : routes) {
    for (const auto& token : {cashier, doctor}) {
      EXPECT_EQ(srv.send(method, kMedicalApi + path, body.dump(), token).status, 403) << method << " " << path;
    }
    EXPECT_EQ(srv.send(method, kMedicalApi + path, body.dump()).status, 401) << method << " " << path;
  }
  // Shows that none of the refused PATCH, POST or DELETE requests took effect before the refusal
  // was sent.
  EXPECT_EQ(desk.list(pid), json::array({rx}));
}

}  // namespace tolvaro::test
