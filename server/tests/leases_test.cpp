// Leases of an agency and their signatures: the unit's status through create, renew, terminate and
// expiry; the refusals that store nothing; the remote link (kept as a hash, single purpose, single use,
// seven days); the stored picture; in-person capture; the walls between businesses.
#include <sodium.h>

#include <set>

#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kAgent = "agent@demo.tolvaro.test";
// 24 * 60 * 60 * 1000. The 64-bit type matters: 364 days are 31,449,600,000 ms, which does not fit
// in 32 bits.
constexpr int64_t kDayMs = 86'400'000;

// A 1 x 1 PNG.
const std::string kPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";
// Has to stay below kPngBase64, because namespace-scope strings in one file are initialised from
// top to bottom. The bare base64 is kept apart so that a test can put a wrong media type in front
// of it.
const std::string kPng = "data:image/png;base64," + kPngBase64;

std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The length libsodium reports includes the terminating NUL, which must not end up in the data
  // URL. For 3 bytes it reports 5, of which 4 are text.
  out.resize(out.size() - 1);
  return out;
}

std::string unbase64(const std::string& text) {
  // The text's own length is always room enough, since 4 base64 characters decode to at most 3
  // bytes. The real length arrives in len, and the string is cut to it afterwards.
  std::string out(text.size(), '\0');
  size_t len = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr, &len,
                    nullptr, sodium_base64_VARIANT_ORIGINAL);
  out.resize(len);
  return out;
}

// The 1 x 1 PNG with an ancillary chunk of `filler` bytes before its end, so that it is `filler` bytes larger.
std::string pngOfSize(size_t filler) {
  std::string bytes = unbase64(kPngBase64);
  // A PNG chunk starts with its data length as four big-endian bytes: a filler of 1000 gives 00 00
  // 03 E8. The brace list builds the string from single chars, so the zero bytes are kept.
  std::string chunk = {char(filler >> 24), char(filler >> 16), char(filler >> 8), char(filler)};
  chunk += "teXt" + std::string(filler, 'a') + "\0\0\0\0";
  // The closing IEND chunk carries no data and takes 12 bytes (length, type and CRC), so this
  // position is right in front of it.
  bytes.insert(bytes.size() - 12, chunk);
  return "data:image/png;base64," + base64(bytes);
}

// One business as seen through one signed-in user. The server is held by reference, so two
// agencies can act on the same data and the walls between them can be tested. The token is a plain
// member because a test that moves the clock far enough has to sign in again and replace it.
struct Agency {
  TestServer& srv;
  std::string token;

  Resp post(const std::string& path, const json& body) { return srv.post(kRealEstateApi + path, body, token); }
  Resp get(const std::string& path) { return srv.get(kRealEstateApi + path, token); }

  // Returns the id of the property, not of its unit. Leases are made on units, so callers pass the
  // result to unitOf to get the id they need.
  std::string unit(const std::string& title = "Cedar Cottage") {
    Resp r = post("/properties", {{"title", title},        {"addressLine1", "3 Cedar Way"}, {"city", "Portland"},
                                  {"country", "United States"}, {"purpose", "For Rent"},  {"listPrice", 1500}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // The one unit of a single-unit property.
  json unitOf(const std::string& propertyId) { return get("/properties/" + propertyId).body["data"]["units"][0]; }
  std::string customer(const std::string& name) {
    // Customers are outside the real-estate address prefix, so this goes through srv directly and
    // not through the post helper above.
    Resp r = srv.post("/api/v1/admin/customers", {{"name", name}, {"phone", "+12025550177"}}, token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // For leases that are meant to succeed. Tests of refusals call post themselves, because they
  // need the status.
  json lease(const json& body) {
    Resp r = post("/leases", body);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"];
  }
  // The query is appended after an existing parameter, so it must begin with "&". The high limit
  // keeps the tests' leases on one page.
  std::vector<json> leases(const std::string& query = "") {
    Resp r = get("/leases?limit=200" + query);
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["data"].get<std::vector<json>>();
  }
  json leaseById(const std::string& id) {
    for (const auto& l : leases())
      if (l["id"] == id) return l;
    // JSON null when the list lacks the id; reading "status" from it gives null, so the caller's
    // comparison fails instead of crashing.
    return nullptr;
  }
  // Counts the rows of all businesses straight from the database, which shows whether a refused
  // request left anything behind. A table name cannot be bound as a parameter, so it is joined
  // into the SQL; callers pass literals.
  int64_t count(const std::string& table) {
    auto db = srv.app->services().db.acquire();
    auto s = db->query("SELECT COUNT(*) FROM " + table);
    // -1 can never equal a real count.
    return s.step() ? s.i64(0) : -1;
  }
};

std::string day(const TestServer& srv, int64_t offset) {
  // Counted from the test clock, so the same offset names a later date once a test has advanced
  // it.
  return isoDate(srv.clock.nowMs() + offset * kDayMs);
}

// The token of the last signing link mailed to the address.
std::string linkToken(const TestServer& srv, const std::string& email) {
  // The loop below does not stop at a match, so a later mail to the same address replaces an
  // earlier one. Without such a mail the text stays empty and the result is "".
  std::string text;
  for (const auto& m : srv.outbox())
    if (m["to"] == email) text = m["text"];
  const size_t at = text.find("/sign/");
  if (at == std::string::npos) return "";
  // Skips the six characters of "/sign/".
  const size_t from = at + 6;
  // Moves to the first character that is not a letter, digit, "-" or "_", the alphabet of URL-safe
  // base64: "/sign/Ab-9_x." yields "Ab-9_x". The cast is needed because isalnum is undefined for
  // negative char values.
  size_t to = from;
  while (to < text.size() && (std::isalnum(static_cast<unsigned char>(text[to])) || text[to] == '-' || text[to] == '_')) ++to;
  return text.substr(from, to - from);
}

}  // namespace

TEST(Leases, CreateRenewTerminateAndExpiryMoveTheUnitAndNumberPerBusiness) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  const std::string property = agent.unit();
  // The lease endpoints take the unit's id, while unit() returned the property's.
  const std::string unitId = agent.unitOf(property)["id"];
  const std::string tenant = agent.customer("Tara Tenant");

  // The rent is sent as a string and must come back as the number 1500.5. The currency is not sent
  // at all, and USD is expected below.
  json lease = agent.lease({{"unitId", unitId},       {"tenantId", tenant},       {"startDate", day(srv, 0)},
                            {"endDate", day(srv, 364)}, {"rentAmount", "1500.50"}, {"billingCycle", "Quarterly"},
                            {"dueDayOfMonth", 5},      {"depositAmount", 3000},    {"notes", "Pets allowed"}});
  EXPECT_EQ(lease["referenceNumber"], "LSE-00004");  // the demo agency has three
  EXPECT_EQ(lease["status"], "Active");
  EXPECT_EQ(lease["rentAmount"], 1500.5);
  EXPECT_EQ(lease["currency"], "USD");
  EXPECT_EQ(lease["tenant"]["name"], "Tara Tenant");
  EXPECT_EQ(lease["unit"]["property"]["title"], "Cedar Cottage");
  EXPECT_EQ(agent.unitOf(property)["status"], "Leased");

  // A second lease of the unit for days it is already let is refused.
  EXPECT_EQ(agent.post("/leases", {{"unitId", unitId}, {"startDate", day(srv, 100)}, {"endDate", day(srv, 500)},
                                   {"rentAmount", 1}}).status, 409);

  // Only the new end is sent. The renewal starts the day after the old term: that ends on day 364,
  // so this one runs from day 365 to day 729.
  Resp renewed = agent.post("/leases/" + lease["id"].get<std::string>() + "/renew", {{"endDate", day(srv, 729)}});
  ASSERT_EQ(renewed.status, 201) << renewed.raw;
  json next = renewed.body["data"];
  EXPECT_EQ(next["renewalOfLeaseId"], lease["id"]);
  EXPECT_EQ(next["startDate"], day(srv, 365));
  EXPECT_EQ(next["rentAmount"], 1500.5);  // kept when none is given
  for (const char* key : {"unitId", "tenantId", "currency", "billingCycle", "dueDayOfMonth", "depositAmount"})
    EXPECT_EQ(next[key], lease[key]) << key;
  std::vector<json> list = agent.leases();
  // The newest lease comes first in the list.
  EXPECT_EQ(list.front()["id"], next["id"]);
  EXPECT_EQ(agent.leaseById(lease["id"])["status"], "Renewed");
  EXPECT_EQ(agent.unitOf(property)["status"], "Leased");
  // A lease can be renewed once; its status is now "Renewed", and a second attempt is a conflict.
  EXPECT_EQ(agent.post("/leases/" + lease["id"].get<std::string>() + "/renew", {{"endDate", day(srv, 900)}}).status, 409);

  Resp ended = agent.post("/leases/" + next["id"].get<std::string>() + "/terminate", {{"reason", " Moved away "}});
  ASSERT_EQ(ended.status, 200) << ended.raw;
  EXPECT_EQ(ended.body["data"]["status"], "Terminated");
  EXPECT_EQ(ended.body["data"]["terminationReason"], "Moved away");
  // Ending the renewal frees the unit at once, even for days inside the first lease's term: days 0
  // to 10 are let again below, although that lease, now "Renewed", ran to day 364.
  EXPECT_EQ(agent.unitOf(property)["status"], "Available");
  // An empty body is accepted elsewhere, as the reason is optional, so the conflict comes from the
  // lease having already ended.
  EXPECT_EQ(agent.post("/leases/" + next["id"].get<std::string>() + "/terminate", json::object()).status, 409);

  // A lease stays active through its last day and is stored "Expired" from the day after.
  json shortLease = agent.lease({{"unitId", unitId}, {"startDate", day(srv, 0)}, {"endDate", day(srv, 10)},
                                 {"rentAmount", 100}});
  // Lands on day 10, the lease's last day; the single day added further down is what ends it.
  srv.clock.advance(10 * kDayMs);
  agent.token = srv.login(kAgent);  // a sign-in lives 7 days
  EXPECT_EQ(agent.leaseById(shortLease["id"])["status"], "Active");
  srv.clock.advance(kDayMs);
  EXPECT_EQ(agent.leaseById(shortLease["id"])["status"], "Expired");
  EXPECT_EQ(agent.unitOf(property)["status"], "Available");
  EXPECT_EQ(agent.post("/leases/" + shortLease["id"].get<std::string>() + "/renew", {{"endDate", day(srv, 90)}}).status,
            409);

  // Another business numbers its own leases and sees none of these.
  Agency other{srv, srv.registerBusiness("Second Agency", "second@agency.test")};
  // The new business makes its own property and unit first. Its numbering starts at 1, although
  // the demo agency has already passed LSE-00004 on the same server.
  json first = other.lease({{"unitId", other.unitOf(other.unit())["id"]}, {"startDate", day(srv, 0)},
                            {"endDate", day(srv, 30)}, {"rentAmount", 10}});
  EXPECT_EQ(first["referenceNumber"], "LSE-00001");
  EXPECT_EQ(other.leases().size(), 1u);
}

TEST(Leases, ALeaseExpiresByTheBusinessCalendarNotUtc) {
  TestServer srv;
  Agency owner{srv, srv.registerBusiness("Coast Agency", "owner@coast.test")};
  // Has to succeed, or the hours below would not be measured against Los Angeles time.
  ASSERT_EQ(srv.patch("/api/v1/admin/settings", {{"timezone", "America/Los_Angeles"}}, owner.token).status, 200);
  const std::string property = owner.unit();
  // Fixed dates, chosen to fit the test clock: it starts at 2027-01-15 08:00 UTC, which is
  // midnight in Los Angeles at the start of the lease's last day.
  json lease = owner.lease({{"unitId", owner.unitOf(property)["id"]}, {"startDate", "2027-01-01"},
                            {"endDate", "2027-01-15"}, {"rentAmount", 700}});
  srv.clock.advance(20 * 3'600'000);  // 2027-01-16 04:00 UTC, still 20:00 on the 15th in Los Angeles
  // By the UTC date the lease would already be over here, so this is the check that tells the two
  // calendars apart.
  EXPECT_EQ(owner.leaseById(lease["id"])["status"], "Active");
  EXPECT_EQ(owner.unitOf(property)["status"], "Leased");
  // 20 + 4 hours make one full local day, so it is now 2027-01-16 in Los Angeles.
  srv.clock.advance(4 * 3'600'000);  // midnight there
  EXPECT_EQ(owner.leaseById(lease["id"])["status"], "Expired");
  EXPECT_EQ(owner.unitOf(property)["status"], "Available");
}

TEST(Leases, StatusAndSearchNarrowTheListAndTheDemoAgencyHasItsLeases) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  // A multiset ignores the order but keeps duplicates, so a second active lease would fail the
  // comparison where a plain set would hide it.
  std::multiset<std::string> statuses;
  for (const auto& l : agent.leases()) statuses.insert(l["status"].get<std::string>());
  EXPECT_EQ(statuses, (std::multiset<std::string>{"Active", "Expired", "Terminated"}));
  // at() throws on an empty list, where operator[] would be undefined.
  json active = agent.leases("&status=Active").at(0);
  EXPECT_EQ(active["unit"]["property"]["title"], "Harbor View Residences");
  EXPECT_EQ(active["unit"]["unitNumber"], "101");

  // The search ignores case, reaches the property title and the reference number, and is combined
  // with the status: "Omar" finds one lease and "Expired" finds one, but together they find none.
  // "%25" decodes to a percent sign, which must be matched literally; taken as an SQL wildcard it
  // would return all three leases.
  const struct {
    std::string query;
    size_t count;
  } cases[] = {
      {"&search=harbor", 3},  {"&search=Omar", 1},  {"&search=LSE-00002", 1},
      {"&search=nobody", 0},  {"&status=Expired", 1}, {"&status=Expired&search=Omar", 0},
      {"&search=%25", 0},
  };
  for (const auto& c : cases) {
    Resp r = agent.get("/leases?limit=200" + c.query);
    ASSERT_EQ(r.status, 200) << c.query;
    EXPECT_EQ(r.body["data"].size(), c.count) << c.query;
    EXPECT_EQ(r.body["total"], c.count) << c.query;
  }
  // Two of the three leases fill page 1, so one is left for page 2, while the total still counts
  // all three.
  Resp page = agent.get("/leases?page=2&limit=2");
  EXPECT_EQ(page.body["data"].size(), 1u);
  EXPECT_EQ(page.body["total"], 3);

  // The agent picks the lease's agent among the staff.
  Resp staff = srv.get("/api/v1/admin/staff", agent.token);
  ASSERT_EQ(staff.status, 200) << staff.raw;
  // Becomes true only if the agent's id is in the staff list and the name there equals the one on
  // the lease; an absent agent leaves it false.
  bool listed = false;
  for (const auto& member : staff.body["data"])
    if (member["id"] == active["agentId"]) listed = member["fullName"] == active["agent"]["fullName"];
  EXPECT_TRUE(listed) << staff.raw;
}

TEST(Leases, BadInputIsRefusedWithNothingStoredAndOtherBusinessesRecordsAreNotFound) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  Agency other{srv, srv.registerBusiness("Second Agency", "second@agency.test")};
  const std::string property = agent.unit();
  const std::string unitId = agent.unitOf(property)["id"];
  const std::string foreignUnit = other.unitOf(other.unit())["id"];
  const std::string foreignCustomer = other.customer("Foreign Tenant");
  // The other business's signed-in user serves as an employee the agency must not be able to
  // assign.
  const std::string foreignEmployee = srv.get("/api/v1/user/profile", other.token).body["data"].value("id", "");
  // With an empty id, the agentId case below would no longer test a foreign employee.
  ASSERT_FALSE(foreignEmployee.empty());
  // Every case below changes a single field of this body.
  const json good = {{"unitId", unitId}, {"startDate", "2027-01-01"}, {"endDate", "2027-12-31"}, {"rentAmount", 900}};
  const int64_t before = agent.count("re_leases");

  // The dates cover a wrong format, a day that does not exist (30 February), an end equal to the
  // start and an end before it. The due day is refused at 0, at 29 and as a fraction. Records of
  // another business answer 404, just as if they did not exist, so the reply does not reveal them.
  const struct {
    json change;
    int status;
  } cases[] = {
      {{{"unitId", nullptr}}, 422},
      {{{"startDate", "01/01/2027"}}, 422},
      {{{"startDate", "2027-02-30"}}, 422},
      {{{"endDate", "2027-01-01"}}, 422},
      {{{"endDate", "2026-06-01"}}, 422},
      {{{"rentAmount", -1}}, 422},
      {{{"rentAmount", "ten"}}, 422},
      {{{"rentAmount", nullptr}}, 422},
      {{{"depositAmount", -5}}, 422},
      {{{"depositAmount", "lots"}}, 422},
      {{{"dueDayOfMonth", 0}}, 422},
      {{{"dueDayOfMonth", 29}}, 422},
      {{{"dueDayOfMonth", 2.5}}, 422},
      {{{"billingCycle", "Weekly"}}, 422},
      {{{"currency", "XYZ"}}, 422},
      {{{"unitId", foreignUnit}}, 404},
      {{{"tenantId", foreignCustomer}}, 404},
      {{{"agentId", foreignEmployee}}, 404},
  };
  for (const auto& c : cases) {
    json body = good;
    // update overwrites the field in the copy; a nullptr case sends the field as an explicit null
    // instead of leaving it out.
    body.update(c.change);
    Resp r = agent.post("/leases", body);
    EXPECT_EQ(r.status, c.status) << c.change.dump() << ": " << r.raw;
    EXPECT_TRUE(r.body["message"].is_string()) << c.change.dump();
  }
  EXPECT_EQ(agent.count("re_leases"), before);
  EXPECT_EQ(agent.unitOf(property)["status"], "Available");

  // The unchanged body is accepted, which proves that each refusal above was caused by the field
  // its case changed.
  json lease = agent.lease(good);
  const std::string id = lease["id"];
  EXPECT_EQ(agent.post("/leases/" + id + "/renew", {{"endDate", "2027-12-31"}}).status, 422);  // not after the term
  // The end date is acceptable here, so only the negative rent can be refused.
  EXPECT_EQ(agent.post("/leases/" + id + "/renew", {{"endDate", "2028-06-30"}, {"rentAmount", -3}}).status, 422);
  EXPECT_EQ(agent.post("/leases/" + id + "/terminate", {{"reason", std::string(1001, 'r')}}).status, 422);
  EXPECT_EQ(agent.leaseById(id)["status"], "Active");

  // Another business can neither see nor change the lease.
  EXPECT_EQ(other.post("/leases/" + id + "/renew", {{"endDate", "2028-06-30"}}).status, 404);
  EXPECT_EQ(other.post("/leases/" + id + "/terminate", json::object()).status, 404);
  EXPECT_EQ(other.post("/signature-requests", {{"leaseId", id}, {"signerName", "X"}, {"channel", "in_person"}}).status,
            404);
  EXPECT_EQ(agent.leaseById(id)["status"], "Active");

  // Signature requests: the fields, and a lease that is no longer active.
  const int64_t requests = agent.count("re_signature_requests");
  // Taken before the refused requests, to show that none of them sends mail.
  const size_t mails = srv.outbox().size();
  // A remote request, so the e-mail address is required; the cases below remove it and spoil it.
  const json request = {{"documentType", "lease"}, {"leaseId", id},        {"signerName", "Tara"},
                        {"signerRole", "tenant"},  {"channel", "remote"}, {"signerEmail", "tara@example.com"}};
  const struct {
    json change;
    int status;
  } requestCases[] = {
      {{{"signerName", "  "}}, 422},        {{{"signerRole", "witness"}}, 422},
      {{{"channel", "fax"}}, 422},          {{{"signerEmail", nullptr}}, 422},
      {{{"signerEmail", "not-an-e-mail"}}, 422}, {{{"documentType", "deed"}}, 422},
      {{{"leaseId", "missing"}}, 404},
  };
  for (const auto& c : requestCases) {
    json body = request;
    body.update(c.change);
    EXPECT_EQ(agent.post("/signature-requests", body).status, c.status) << c.change.dump();
  }
  EXPECT_EQ(agent.count("re_signature_requests"), requests);
  EXPECT_EQ(srv.outbox().size(), mails);
  // Ends the lease so that the otherwise complete request below meets a conflict.
  ASSERT_EQ(agent.post("/leases/" + id + "/terminate", json::object()).status, 200);
  EXPECT_EQ(agent.post("/signature-requests", request).status, 409);
}

TEST(LeaseSignatures, ARemoteLinkIsKeptAsAHashWorksForItsOwnRequestOnceAndForSevenDays) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  json lease = agent.leases("&status=Active").at(0);
  const std::string leaseId = lease["id"];
  // Returns the request's id. The link token is taken from the mail, which is why each call in
  // this test uses a different address.
  auto request = [&](const std::string& email) {
    Resp r = agent.post("/signature-requests", {{"documentType", "lease"}, {"leaseId", leaseId},
                                                {"signerName", "Omar Haddad"}, {"signerEmail", email},
                                                {"signerRole", "tenant"}, {"channel", "remote"}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  };
  const std::string requestId = request("omar@example.com");
  const std::string token = linkToken(srv, "omar@example.com");
  // 256 bits at 6 bits per character need 43 characters without padding.
  ASSERT_GE(token.size(), 43u);  // 32 random bytes
  const std::string link = "/api/v1/public/lease-signature/" + token;

  // Only the token's hash is stored.
  {
    auto db = srv.app->services().db.acquire();
    // Names the columns one by one so that each can be searched for the plain token; the loop
    // bound of 11 has to match this list.
    auto s = db->query("SELECT id, lease_id, signer_name, signer_email, signer_role, channel, token_hash, expires_ms, "
                       "status, requested_by, created_at FROM re_signature_requests WHERE id = ?",
                       requestId);
    ASSERT_TRUE(s.step());
    bool hashFound = false;
    for (int col = 0; col < 11; ++col) {
      EXPECT_EQ(s.text(col).find(token), std::string::npos) << "column " << col;
      if (s.text(col) == crypto::sha256Hex(token)) hashFound = true;
    }
    EXPECT_TRUE(hashFound);
  }

  // The token is no access token, and it opens nothing but its own request.
  EXPECT_EQ(srv.get(kRealEstateApi + "/leases", token).status, 401);
  // Signing in person needs a staff sign-in, so even the token of this very request is refused as
  // a bearer token.
  EXPECT_EQ(srv.post(kRealEstateApi + "/signature-requests/" + requestId + "/sign-in-person", {{"signatureImageDataUrl", kPng}},
                     token).status, 401);
  const std::string secondId = request("second@example.com");
  const std::string secondToken = linkToken(srv, "second@example.com");
  ASSERT_NE(secondToken, token);

  // Sent without an access token: the token in the address is all a signer needs.
  Resp summary = srv.get(link);
  ASSERT_EQ(summary.status, 200) << summary.raw;
  EXPECT_EQ(summary.body["data"]["signerName"], "Omar Haddad");
  EXPECT_EQ(summary.body["data"]["signerRole"], "tenant");
  EXPECT_NE(summary.body["data"]["documentLabel"].get<std::string>().find(lease["referenceNumber"].get<std::string>()),
            std::string::npos);
  // The exact count makes the test fail if a further field is ever exposed to the holder of the
  // link.
  EXPECT_EQ(summary.body["data"].size(), 3u);  // nothing else of the lease or the business

  // Pictures that are not PNG data URLs, and one too large.
  const int64_t uploads = agent.count("uploads");
  // A wrong media type, wrong bytes, broken base64 and a plain web address are 422. The last
  // picture is one of size: 614,400 filler bytes answer 413.
  const struct {
    std::string url;
    int status;
  } pictures[] = {
      {"", 422},
      {"data:image/jpeg;base64," + kPngBase64, 422},
      {"data:image/png;base64,bm90IGEgcG5n", 422},  // "not a png"
      {"data:image/png;base64,%%%", 422},
      {"https://example.com/sig.png", 422},
      {pngOfSize(600 * 1024), 413},
  };
  for (const auto& p : pictures) {
    // These refusals do not use up the link; the valid picture further down is accepted through
    // the same address.
    Resp r = srv.post(link + "/sign", {{"signatureImageDataUrl", p.url}});
    EXPECT_EQ(r.status, p.status) << p.url.substr(0, 40) << ": " << r.raw.substr(0, 200);
  }
  EXPECT_EQ(agent.count("uploads"), uploads);

  Resp signedNow = srv.post(link + "/sign", {{"signatureImageDataUrl", pngOfSize(1000)}});
  ASSERT_EQ(signedNow.status, 200) << signedNow.raw;
  std::string key;
  {
    auto db = srv.app->services().db.acquire();
    // The inner join returns a row only if the stored key has a matching upload, so step() also
    // proves that the picture was saved.
    auto s = db->query("SELECT r.status, r.signature_key, u.content_type, u.business_id FROM re_signature_requests r "
                       "JOIN uploads u ON u.key = r.signature_key WHERE r.id = ?",
                       requestId);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), "Signed");
    key = s.text(1);
    EXPECT_EQ(s.text(2), "image/png");
    // The signer has no account, yet the upload belongs to the agency. The "?" default keeps a
    // missing id from matching an empty column.
    EXPECT_EQ(s.text(3), srv.get("/api/v1/user/profile", agent.token).body["data"].value("businessId", "?"));
  }
  // The signature is private: the plain link opens it for the agency only.
  EXPECT_EQ(srv.get("/api/v1/uploads/" + key).status, 403);
  Resp picture = srv.get("/api/v1/uploads/" + key, agent.token);
  EXPECT_EQ(picture.header("Content-Type"), "image/png");
  // A PNG file begins with the byte 0x89, so its readable letters start at index 1.
  EXPECT_EQ(picture.raw.substr(1, 3), "PNG");

  // Used: every endpoint of the link answers so; the other request's link still works.
  for (Resp r : {srv.get(link), srv.post(link + "/sign", {{"signatureImageDataUrl", kPng}}),
                 srv.post(link + "/decline", json::object())}) {
    EXPECT_EQ(r.status, 410);
    EXPECT_EQ(r.body["message"], "This document has already been signed.");
  }
  const std::string second = "/api/v1/public/lease-signature/" + secondToken;
  EXPECT_EQ(srv.get(second).status, 200);
  // Declining uses up a link just as signing does; the attempt to sign afterwards is answered with
  // the outcome already recorded.
  Resp declined = srv.post(second + "/decline", {{"reason", "Wrong rent"}});
  ASSERT_EQ(declined.status, 200) << declined.raw;
  EXPECT_EQ(srv.post(second + "/sign", {{"signatureImageDataUrl", kPng}}).body["message"],
            "This document has already been declined.");

  // The agent is told both outcomes.
  std::set<std::string> titles;
  // The list is paged, so the entries are one level deeper, in data.data.
  Resp notifications = srv.get("/api/v1/notifications?limit=100", agent.token);
  for (const auto& n : notifications.body["data"]["data"]) titles.insert(n.value("title", ""));
  const std::string ref = lease["referenceNumber"];
  EXPECT_TRUE(titles.count("Lease " + ref + " signed")) << json(titles).dump();
  EXPECT_TRUE(titles.count("Lease " + ref + " declined")) << json(titles).dump();

  // Seven days of life.
  request("third@example.com");
  const std::string third = "/api/v1/public/lease-signature/" + linkToken(srv, "third@example.com");
  // One millisecond short of seven days the link still opens, and at exactly seven days it is
  // expired. The agent's own sign-in has run out by then as well, so the rest of the test calls
  // public addresses only.
  srv.clock.advance(7 * kDayMs - 1);
  EXPECT_EQ(srv.get(third).status, 200);
  srv.clock.advance(1);
  Resp expired = srv.get(third);
  EXPECT_EQ(expired.status, 410);
  EXPECT_EQ(expired.body["message"], "This signature link has expired.");
  EXPECT_EQ(srv.post(third + "/sign", {{"signatureImageDataUrl", kPng}}).status, 410);

  // Unknown and malformed tokens.
  for (const std::string& t : {std::string(43, 'A'), std::string("not.a.token"), std::string(300, 'x')}) {
    // A well-formed but unknown token, one with forbidden characters and one that is far too long
    // get the same answer, so the reply does not tell which it was.
    Resp r = srv.get("/api/v1/public/lease-signature/" + t);
    EXPECT_EQ(r.status, 404) << t;
    EXPECT_EQ(r.body["message"], "This signature link is invalid.") << t;
    // The picture "x" is invalid too, but the token is checked first, so the answer is 404 and not
    // 422.
    EXPECT_EQ(srv.post("/api/v1/public/lease-signature/" + t + "/sign", {{"signatureImageDataUrl", "x"}}).status, 404);
  }
  // A used or expired link says so whatever the picture sent.
  EXPECT_EQ(srv.post(link + "/sign", {{"signatureImageDataUrl", "x"}}).status, 410);
  EXPECT_EQ(srv.post(third + "/decline", {{"reason", std::string(1001, 'r')}}).status, 410);
}

TEST(LeaseSignatures, AnInPersonRequestNeedsNoMailIsSignedOnceAndAnEndedLeaseClosesItsLink) {
  TestServer srv;
  Agency agent{srv, srv.login(kAgent)};
  Agency other{srv, srv.registerBusiness("Second Agency", "second@agency.test")};
  const size_t mails = srv.outbox().size();
  json lease = agent.leases("&status=Active").at(0);
  // No signer e-mail is sent: a request signed in person needs none, unlike a remote one.
  Resp r = agent.post("/signature-requests", {{"documentType", "lease"}, {"leaseId", lease["id"]},
                                              {"signerName", "Omar Haddad"}, {"signerRole", "landlord"},
                                              {"channel", "in_person"}});
  ASSERT_EQ(r.status, 201) << r.raw;
  EXPECT_EQ(srv.outbox().size(), mails);
  // Relative to the real-estate prefix, which the post helper adds.
  const std::string path = "/signature-requests/" + r.body["data"].value("id", "") + "/sign-in-person";

  // A refused picture leaves the request open; the agent can still sign it two lines down.
  EXPECT_EQ(agent.post(path, {{"signatureImageDataUrl", "data:text/plain;base64,aGk="}}).status, 422);
  EXPECT_EQ(other.post(path, {{"signatureImageDataUrl", kPng}}).status, 404);
  ASSERT_EQ(agent.post(path, {{"signatureImageDataUrl", kPng}}).status, 200);
  // A second signature in person is a conflict (409), while a used public link answers 410.
  EXPECT_EQ(agent.post(path, {{"signatureImageDataUrl", kPng}}).status, 409);
  {
    auto db = srv.app->services().db.acquire();
    // captured_by must be the signed-in agent, and the token hash must be NULL because no link was
    // made. The join again requires the picture to be stored.
    auto s = db->query("SELECT r.captured_by, r.token_hash IS NULL, u.content_type FROM re_signature_requests r "
                       "JOIN uploads u ON u.key = r.signature_key WHERE r.channel = 'in_person'");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), srv.get("/api/v1/user/profile", agent.token).body["data"].value("id", "?"));
    EXPECT_EQ(s.i64(1), 1);
    EXPECT_EQ(s.text(2), "image/png");
  }

  // A remote request is not signed in person, and its link closes when the lease ends.
  Resp remote = agent.post("/signature-requests", {{"leaseId", lease["id"]}, {"signerName", "Omar Haddad"},
                                                   {"signerEmail", "omar@example.com"}});
  // Document type, signer role and channel were left out and the request is still accepted; the
  // link found in the mail below shows that it was treated as remote.
  ASSERT_EQ(remote.status, 201) << remote.raw;
  EXPECT_EQ(agent.post("/signature-requests/" + remote.body["data"].value("id", "") + "/sign-in-person",
                       {{"signatureImageDataUrl", kPng}}).status, 409);
  const std::string link = "/api/v1/public/lease-signature/" + linkToken(srv, "omar@example.com");
  // Shows that the link worked before the termination, so the 409 afterwards can only come from
  // the lease having ended. An expired or used link would answer 410.
  ASSERT_EQ(srv.get(link).status, 200);
  ASSERT_EQ(agent.post("/leases/" + lease["id"].get<std::string>() + "/terminate", json::object()).status, 200);
  EXPECT_EQ(srv.get(link).status, 409);
  EXPECT_EQ(srv.post(link + "/sign", {{"signatureImageDataUrl", kPng}}).status, 409);
}

}  // namespace tolvaro::test
