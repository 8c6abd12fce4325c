// The affiliate program: commission rounding, the payout cycle, attribution of sign-ups and of the
// affiliate's own businesses, suspension, and the administration's refusals, which change nothing.
#include "features/affiliate/affiliate.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

namespace {

const std::string kAdmin = "/api/v1/super-admin/affiliate";

// Shared setup for the tests below: a running server, an operator token and helpers for the common
// steps. srv must be declared before op, because members are initialised in that order and op logs
// in through srv.
struct Program {
  TestServer srv;
  std::string op = srv.login(kOperator);

  // The helpers that return a value use EXPECT, because ASSERT works only in functions that return
  // void. If the reply has no id the result is an empty string.
  std::string apply(const std::string& name, const std::string& email) {
    Resp r = srv.post("/api/v1/public/affiliate-applications", {{"name", name}, {"email", email}, {"phone", "+12025550111"}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Returns the whole response so that tests can check refusals too. The e-mail passed here is the
  // one the new account signs in with.
  Resp approve(const std::string& id, const std::string& email, const std::string& password = kPassword) {
    return srv.post(kAdmin + "/applications/" + id + "/approve",
                    {{"email", email}, {"password", password}, {"fullName", "Ada Affiliate"}}, op);
  }
  // A new approved affiliate, signed in.
  std::string affiliate(const std::string& email) {
    Resp r = approve(apply("Ada Affiliate", email), email);
    EXPECT_EQ(r.status, 200) << r.raw;
    return srv.login(email);
  }
  // Only for calls that must answer 200, as it checks the status and hands back just the data
  // part. Expected refusals go through srv.get instead.
  json get(const std::string& path, const std::string& token) {
    Resp r = srv.get("/api/v1" + path, token);
    EXPECT_EQ(r.status, 200) << path << " " << r.raw;
    return r.body["data"];
  }
  // The amount is json and not a number, so a test can also send a wrong type such as the string
  // "12".
  Resp pay(const std::string& businessId, const json& amount, const std::string& reference, const std::string& paidAt = "") {
    json body = {{"businessId", businessId}, {"amount", amount}, {"reference", reference}};
    // An empty paidAt is left out of the body and not sent as an empty string.
    if (!paidAt.empty()) body["paidAt"] = paidAt;
    return srv.post("/api/v1/billing/payments", body, op);
  }
  // The route takes a type id, so the id is first looked up by name in the public list. The e-mail
  // is part of the business name, which keeps the names of several shops apart. Returns the id of
  // the new business.
  std::string addBusiness(const std::string& token, const std::string& email) {
    Resp types = srv.get("/api/v1/user/business-types");
    std::string typeId;
    for (const auto& t : types.body["data"])
      if (t["name"] == "Retail Store") typeId = t["id"];
    Resp r = srv.post("/api/v1/affiliate/business",
                      {{"name", "Corner Shop " + email},
                       {"ownerName", "Cora Corner"},
                       {"email", email},
                       {"phone", "0300 1234567"},
                       {"businessTypeId", typeId},
                       {"country", "Pakistan"},
                       {"password", kPassword}},
                      token);
    EXPECT_EQ(r.status, 201) << r.raw;
    return r.body["data"].value("id", "");
  }
  // Gives the first column of the first row. SQL NULL becomes "null" and no row becomes "", so a
  // test can tell an unset column from a missing record. An empty arg means that nothing is bound.
  std::string scalar(const std::string& sql, const std::string& arg = "") {
    auto db = srv.app->services().db.acquire();
    auto s = arg.empty() ? db->query(sql) : db->query(sql, arg);
    return s.step() ? (s.isNull(0) ? "null" : s.text(0)) : "";
  }
  std::string referralCode(const std::string& token) { return get("/affiliate/profile", token)["referralCode"]; }
};

}  // namespace

TEST(Affiliate, CommissionIsRoundedHalfUpToTheCent) {
  struct Case {
    // Rates are in hundredths of a percent, so 1000 is 10 %. 4999 cents give 499.9 and round to
    // 500, and 1999 at 1250 give 249.875 and round to 250. 5 cents give exactly 0.5 and go up to
    // 1, while 4 cents give 0.4 and go down to 0.
    int64_t cents, rateBp, expected;
  } cases[] = {{4999, 1000, 500}, {1999, 1250, 250}, {5, 1000, 1}, {4, 1000, 0}, {4900, 1000, 490}, {0, 1000, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(affiliate::commissionCents(c.cents, c.rateBp), c.expected) << c.cents << " at " << c.rateBp;
  }
}

TEST(Affiliate, ApprovalCreatesTheAccountAndRefusalsChangeNothing) {
  Program p;
  const std::string id = p.apply("Ada Affiliate", "ada@aff.test");
  // Bad input and a taken e-mail leave the application pending and create no account.
  EXPECT_EQ(p.approve(id, "ada@aff.test", "1234567").status, 422);
  EXPECT_EQ(p.approve(id, "not-an-email").status, 422);
  EXPECT_EQ(p.approve(id, kOperator).status, 409);
  EXPECT_EQ(p.srv.post(kAdmin + "/applications/" + id + "/reject", {{"adminNotes", std::string(1001, 'x')}}, p.op).status, 422);
  EXPECT_EQ(p.approve("unknown", "ada@aff.test").status, 404);
  EXPECT_EQ(p.scalar("SELECT status FROM affiliate_applications WHERE id = ?", id), "Pending");
  // userId gives an empty string when no account has the address.
  EXPECT_EQ(p.srv.userId("ada@aff.test"), "");

  ASSERT_EQ(p.approve(id, "ada@aff.test", "12345678").status, 200);
  // The new e-mail is free, so this 409 comes from the application having been decided already.
  // Rejecting it afterwards fails for the same reason.
  EXPECT_EQ(p.approve(id, "ada2@aff.test").status, 409);
  EXPECT_EQ(p.srv.post(kAdmin + "/applications/" + id + "/reject", json::object(), p.op).status, 409);
  const std::string token = p.srv.login("ada@aff.test", "12345678");
  const json profile = p.get("/affiliate/profile", token);
  // The profile shows the rate in percent. The amounts in the later tests depend on this starting
  // rate: 49.00 earns 4.90.
  EXPECT_EQ(profile["commissionRate"], 10.0);
  EXPECT_EQ(profile["status"], "active");
  const std::string code = profile["referralCode"];
  ASSERT_EQ(code.size(), 8u);
  for (char c : code) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << code;
  EXPECT_EQ(profile["referralLink"], p.srv.app->services().publicUrl + "/signup?ref=" + code);

  // Rejection keeps its notes; only pending applications are listed as pending.
  const std::string other = p.apply("Rex Reject", "rex@aff.test");
  ASSERT_EQ(p.srv.post(kAdmin + "/applications/" + other + "/reject", {{"adminNotes", "Not a fit"}}, p.op).status, 200);
  EXPECT_EQ(p.scalar("SELECT admin_notes FROM affiliate_applications WHERE id = ?", other), "Not a fit");
  Resp pending = p.srv.get(kAdmin + "/applications?status=Pending", p.op);
  for (const auto& a : pending.body["data"]) EXPECT_EQ(a["status"], "Pending");
  // An unknown status is refused and not treated as a filter that matches nothing.
  EXPECT_EQ(p.srv.get(kAdmin + "/applications?status=Maybe", p.op).status, 422);
}

TEST(Affiliate, OnlyTheSuperAdminAdministersAndOnlyAffiliatesUseThePortal) {
  Program p;
  // This member holds several platform codes and is still refused below, so the codes do not open
  // the affiliate administration or the payments route.
  Resp member = p.srv.post("/api/v1/support/staff",
                           {{"name", "All Codes"}, {"email", "all@platform.test"}, {"password", kPassword},
                            {"permissions", {"sa_dashboard", "sa_manage_businesses", "sa_manage_documents"}}},
                           p.op);
  ASSERT_EQ(member.status, 201) << member.raw;
  const std::string staff = p.srv.login("all@platform.test");
  EXPECT_EQ(p.srv.get(kAdmin + "/applications", staff).status, 403);
  EXPECT_EQ(p.srv.get(kAdmin + "/affiliates", staff).status, 403);
  // The business "x" does not exist, yet the answer is 403 and not 404: access is checked before
  // the business is looked up.
  EXPECT_EQ(p.srv.post("/api/v1/billing/payments", {{"businessId", "x"}, {"amount", 1}, {"reference", "r"}}, staff).status, 403);
  const std::string owner = p.srv.login("owner@demo.tolvaro.test");
  EXPECT_EQ(p.srv.get("/api/v1/affiliate/dashboard", owner).status, 403);
  // The portal is closed to the operator as well. Administering affiliates does not make the
  // account one.
  EXPECT_EQ(p.srv.get("/api/v1/affiliate/dashboard", p.op).status, 403);
  const std::string aff = p.affiliate("ada@aff.test");
  EXPECT_EQ(p.srv.get(kAdmin + "/affiliates", aff).status, 403);
}

TEST(Affiliate, PayoutCycle) {
  Program p;
  const std::string aff = p.affiliate("ada@aff.test");
  const std::string shop = p.addBusiness(aff, "cora@shop.test");
  // Moves time past the moment the business was attributed, since a payment dated before that
  // earns nothing.
  p.srv.clock.advance(1000);
  // Each payment needs its own reference, because a repeated one is refused. Four payments of
  // 49.00 at 10 % earn 4 * 4.90 = 19.60.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(p.pay(shop, 49.00, "ref-" + std::to_string(i)).status, 201);
  json dash = p.get("/affiliate/dashboard", aff);
  EXPECT_EQ(dash["balance"], 19.60);
  EXPECT_EQ(dash["ledger"].size(), 4u);
  EXPECT_EQ(dash["ledger"][0]["subscriptionAmount"], 49.0);
  EXPECT_EQ(dash["ledger"][0]["commissionAmount"], 4.9);
  EXPECT_EQ(dash["ledger"][0]["status"], "accrued");

  Resp req = p.srv.post("/api/v1/affiliate/payout-request", json::object(), aff);
  ASSERT_EQ(req.status, 201) << req.raw;
  EXPECT_EQ(req.body["data"]["amount"], 19.60);
  // The request takes the commissions out of the balance at once, before anyone has paid it.
  EXPECT_EQ(p.get("/affiliate/dashboard", aff)["balance"], 0.0);
  // A new payment accrues while the request is pending; a second request is refused.
  ASSERT_EQ(p.pay(shop, 19.99, "ref-new").status, 201);
  // 10 % of 1999 cents is 199.9, which rounds to 200. Only this new commission counts, as the
  // 19.60 is tied to the pending request.
  EXPECT_EQ(p.get("/affiliate/dashboard", aff)["balance"], 2.0);
  EXPECT_EQ(p.srv.post("/api/v1/affiliate/payout-request", json::object(), aff).status, 409);

  // Rejection frees the commissions.
  const std::string payoutId = req.body["data"]["id"];
  ASSERT_EQ(p.srv.post(kAdmin + "/payout-requests/" + payoutId + "/reject", json::object(), p.op).status, 200);
  // A rejected request is closed and cannot be marked paid later.
  EXPECT_EQ(p.srv.post(kAdmin + "/payout-requests/" + payoutId + "/mark-paid", json::object(), p.op).status, 409);
  // The freed 19.60 joins the 2.00 that accrued in the meantime.
  EXPECT_EQ(p.get("/affiliate/dashboard", aff)["balance"], 21.60);

  // Mark paid moves the whole amount to totalPaidOut.
  Resp again = p.srv.post("/api/v1/affiliate/payout-request", json::object(), aff);
  ASSERT_EQ(again.status, 201) << again.raw;
  EXPECT_EQ(again.body["data"]["amount"], 21.60);
  ASSERT_EQ(p.srv.post(kAdmin + "/payout-requests/" + std::string(again.body["data"]["id"]) + "/mark-paid",
                       json::object(), p.op)
                .status,
            200);
  dash = p.get("/affiliate/dashboard", aff);
  EXPECT_EQ(dash["balance"], 0.0);
  EXPECT_EQ(dash["totalPaidOut"], 21.60);
  for (const auto& row : dash["ledger"]) EXPECT_EQ(row["status"], "paid");
  // With nothing left to pay out the answer is 422. The 409 above stands for a request that is
  // still pending.
  EXPECT_EQ(p.srv.post("/api/v1/affiliate/payout-request", json::object(), aff).status, 422);
  // The earnings shown for a business are not reduced by a payout: 19.60 + 2.00 stays although the
  // balance is 0.
  EXPECT_EQ(p.get("/affiliate/business", aff)[0]["commissionEarned"], 21.60);
}

TEST(Affiliate, PaymentsAreRecordedOnceAndCheckedFirst) {
  Program p;
  const std::string aff = p.affiliate("ada@aff.test");
  const std::string shop = p.addBusiness(aff, "cora@shop.test");
  p.srv.clock.advance(1000);
  ASSERT_EQ(p.pay(shop, 49.99, "ref-1").status, 201);
  // The reference identifies a payment, so sending the same one again is refused and not counted
  // twice.
  EXPECT_EQ(p.pay(shop, 49.99, "ref-1").status, 409);
  struct Bad {
    json amount;
    int status;
  } bad[] = {{0, 422}, {-5, 422}, {1.234, 422}, {"12", 400}};
  for (const auto& b : bad) EXPECT_EQ(p.pay(shop, b.amount, "ref-bad").status, b.status) << b.amount.dump();
  EXPECT_EQ(p.pay("unknown", 10, "ref-x").status, 404);
  EXPECT_EQ(p.pay(shop, 10, "ref-t", "yesterday").status, 422);
  // One row shows that none of the refused payments was stored. The balance agrees: 10 % of 4999
  // cents is 499.9, rounded to 5.00.
  EXPECT_EQ(p.scalar("SELECT COUNT(*) FROM subscription_payments"), "1");
  EXPECT_EQ(p.get("/affiliate/dashboard", aff)["balance"], 5.0);
}

TEST(Affiliate, ReferralSignUpIsAttributedAndEarlierPaymentsAreNot) {
  Program p;
  const std::string aff = p.affiliate("ada@aff.test");
  std::string code = p.referralCode(aff);
  // Codes are issued in capitals, so signing up with the lower-case form shows that case is
  // ignored. The cast to unsigned char is needed because tolower is undefined for negative values.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Signs up a business and reads its id from the database by name, so each call in this test
  // needs a different name.
  auto signUp = [&](const std::string& name, const std::string& email, const std::string& ref) {
    Resp r = p.srv.post("/api/v1/user/register", {{"businessName", name},
                                                  {"ownerName", name + " Owner"},
                                                  {"email", email},
                                                  {"phone", "+12025550199"},
                                                  {"password", kPassword},
                                                  {"businessType", "Retail Store"},
                                                  {"country", "Pakistan"},
                                                  {"refCode", ref}});
    EXPECT_EQ(r.status, 201) << r.raw;
    return p.scalar("SELECT id FROM businesses WHERE name = ?", name);
  };
  const std::string referred = signUp("Referred Shop", "ref@shop.test", code);
  // A code that belongs to nobody does not block the sign-up. The business is created with no
  // affiliate.
  const std::string stray = signUp("Stray Shop", "stray@shop.test", "NOPE1234");
  EXPECT_EQ(p.scalar("SELECT affiliate_id FROM businesses WHERE id = ?", stray), "null");
  json mine = p.get("/affiliate/business", aff);
  ASSERT_EQ(mine.size(), 1u);
  EXPECT_EQ(mine[0]["id"], referred);
  EXPECT_EQ(mine[0]["ownerName"], "Referred Shop Owner");

  // A payment dated before the attribution earns nothing; one after does.
  ASSERT_EQ(p.pay(referred, 30, "early", "2020-01-01T00:00:00Z").status, 201);
  p.srv.clock.advance(1000);
  ASSERT_EQ(p.pay(referred, 30, "later").status, 201);
  ASSERT_EQ(p.pay(stray, 30, "stray").status, 201);
  json dash = p.get("/affiliate/dashboard", aff);
  // Three payments were recorded, but only "later" is both attributed and dated after the sign-up.
  // It earns 10 % of 30, which is 3.00.
  EXPECT_EQ(dash["ledger"].size(), 1u);
  EXPECT_EQ(dash["balance"], 3.0);

  // The dashboard filters by day and business; another affiliate's business is unknown here.
  const std::string today = p.get("/affiliate/dashboard", aff)["ledger"][0]["createdAt"].get<std::string>().substr(0, 10);
  // The same day as both ends still finds the row, so the range includes both days and "to" covers
  // the whole of its day.
  EXPECT_EQ(p.get("/affiliate/dashboard?from=" + today + "&to=" + today, aff)["ledger"].size(), 1u);
  EXPECT_EQ(p.get("/affiliate/dashboard?to=2021-01-01", aff)["ledger"].size(), 0u);
  // The filter narrows the ledger only. The balance stays the full amount owed.
  EXPECT_EQ(p.get("/affiliate/dashboard?to=2021-01-01", aff)["balance"], 3.0);
  EXPECT_EQ(p.srv.get("/api/v1/affiliate/dashboard?businessId=" + stray, aff).status, 404);
  EXPECT_EQ(p.srv.get("/api/v1/affiliate/dashboard?from=01/02/2026", aff).status, 422);
}

TEST(Affiliate, AddedBusinessesAreCheckedAndWelcomed) {
  Program p;
  const std::string aff = p.affiliate("ada@aff.test");
  const std::string id = p.addBusiness(aff, "cora@shop.test");
  EXPECT_EQ(p.scalar("SELECT currency FROM businesses WHERE id = ?", id), "PKR");
  // The owner can sign in with the password that the affiliate entered for them.
  EXPECT_FALSE(p.srv.login("cora@shop.test").empty());
  bool welcomed = false;
  // Searches the whole outbox, so the order of the messages and any mail to others do not matter.
  for (const auto& m : p.srv.outbox()) welcomed = welcomed || m["to"] == "cora@shop.test";
  EXPECT_TRUE(welcomed);
  // An inactive type, an e-mail in use and a short password are refused.
  std::string typeId = p.scalar("SELECT business_type_id FROM businesses WHERE id = ?", id);
  {
    auto db = p.srv.app->services().db.acquire();
    // Changed directly in the database, in a block of its own so that the handle is gone before
    // the next request.
    db->query("UPDATE business_types SET active = 0 WHERE id = ?", typeId).run();
  }
  // The same body is sent each time with one thing wrong: first the inactive type, then the used
  // e-mail, then the short password. It succeeds once all three are right, so each refusal has a
  // single cause. It has no phone, which is therefore optional here.
  json body = {{"name", "Second"}, {"ownerName", "Sam"}, {"email", "sam@shop.test"}, {"businessTypeId", typeId},
               {"country", "Narnia"}, {"password", kPassword}};
  EXPECT_EQ(p.srv.post("/api/v1/affiliate/business", body, aff).status, 422);
  {
    auto db = p.srv.app->services().db.acquire();
    db->query("UPDATE business_types SET active = 1 WHERE id = ?", typeId).run();
  }
  body["email"] = "cora@shop.test";
  EXPECT_EQ(p.srv.post("/api/v1/affiliate/business", body, aff).status, 409);
  body["email"] = "sam@shop.test";
  body["password"] = "short";
  EXPECT_EQ(p.srv.post("/api/v1/affiliate/business", body, aff).status, 422);
  body["password"] = kPassword;
  Resp ok = p.srv.post("/api/v1/affiliate/business", body, aff);
  ASSERT_EQ(ok.status, 201) << ok.raw;
  // The country is not a known one. It is accepted all the same and the currency falls back to
  // USD, where Pakistan gave PKR.
  EXPECT_EQ(p.scalar("SELECT currency FROM businesses WHERE name = 'Second'"), "USD");
  // Only the two accepted businesses are listed, so the refused attempts left nothing behind.
  EXPECT_EQ(p.get("/affiliate/business", aff).size(), 2u);
}

TEST(Affiliate, ASuspendedAffiliateCannotSignInButStillEarns) {
  Program p;
  const std::string aff = p.affiliate("ada@aff.test");
  const std::string shop = p.addBusiness(aff, "cora@shop.test");
  const std::string id = p.srv.userId("ada@aff.test");
  // A status outside the known ones is refused before the real suspension is made.
  EXPECT_EQ(p.srv.patch(kAdmin + "/affiliates/" + id + "/status", {{"status", "paused"}}, p.op).status, 422);
  ASSERT_EQ(p.srv.patch(kAdmin + "/affiliates/" + id + "/status", {{"status", "suspended"}}, p.op).status, 200);
  // The token issued before the suspension stops working at once with 401. A new login with the
  // right password gets 403 and the reason.
  EXPECT_EQ(p.srv.get("/api/v1/affiliate/profile", aff).status, 401);
  Resp login = p.srv.post("/api/v1/user/login", {{"email", "ada@aff.test"}, {"password", kPassword}});
  EXPECT_EQ(login.status, 403);
  EXPECT_EQ(login.body["message"], "This affiliate account is suspended");
  p.srv.clock.advance(1000);
  ASSERT_EQ(p.pay(shop, 10, "while-suspended").status, 201);
  // The affiliate's own dashboard cannot be read now, so the balance comes from the
  // administration's list. There is one affiliate, hence row 0, and 10 % of 10 is 1.00.
  Resp list = p.srv.get(kAdmin + "/affiliates", p.op);
  EXPECT_EQ(list.body["data"][0]["balance"], 1.0);
  EXPECT_EQ(list.body["data"][0]["status"], "suspended");
  // Suspension can be undone: after this the same password signs in again.
  ASSERT_EQ(p.srv.patch(kAdmin + "/affiliates/" + id + "/status", {{"status", "active"}}, p.op).status, 200);
  EXPECT_FALSE(p.srv.login("ada@aff.test").empty());
}

}  // namespace tolvaro::test
