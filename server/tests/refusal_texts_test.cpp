// The refusals of the forms people meet first, as the demo's owners meet them: each names the field as its
// form labels it ("Rent Amount", not "rentAmount"), and the JSON field names of the requests stay as they are.
#include "test_server.hpp"

namespace tolvaro::test {

// Sends faulty forms as five signed-in demo businesses and compares each refusal word for word
// with the text a user should read. Every row of the table names the business, the path, the body
// and the message, and one loop posts them all. The bodies keep the JSON names, such as
// rentAmount, while the messages carry the form's labels, so renaming a label means changing the
// expected text here too.
TEST(RefusalTexts, EachFormsRefusalNamesItsFieldsAsTheFormLabelsThem) {
  TestServer srv;
  SignedIn shop{srv, srv.login("owner@demo.tolvaro.test")};
  SignedIn studio{srv, srv.login("studio@demo.tolvaro.test")};
  SignedIn club{srv, srv.login("club@demo.tolvaro.test")};
  SignedIn realty{srv, srv.login("realty@demo.tolvaro.test")};
  SignedIn clinic{srv, srv.login("medical@demo.tolvaro.test")};
  const json projects = studio.data("/admin/projects");
  // Must stop the test when there is no project, because the next line takes the id of the first
  // one for the expense path.
  ASSERT_FALSE(projects.empty());
  const std::string expenses = "/admin/projects/" + projects[0]["id"].get<std::string>() + "/expenses";

  // The pointer refers to one of the sign-ins above, so rows of the same business share its token.
  struct Case {
    const char* form;
    SignedIn* who;
    std::string path;
    json body;
    std::string message;
  };
  // Ids such as "u", "p" and "any" are made up: field checks must answer before any lookup could
  // report an unknown record. The limits are crossed plainly: due day 31 against a highest of 28,
  // a minimum budget of 30 over a maximum of 20, and a price of 2e12 against 1e12.
  const Case cases[] = {
      {"project expense", &studio, expenses, {{"title", "Ads"}, {"amount", -5}, {"expenseDate", "2027-04-01"}},
       "Amount must not be negative"},
      {"project expense", &studio, expenses, {{"title", "Ads"}, {"amount", 5}}, "Date is required"},
      {"gaming ticket", &club, "/admin/gaming-tickets",
       {{"ticketName", "Nora"}, {"rateId", "any"}, {"amount", -50}}, "Amount must not be negative"},
      {"gaming ticket", &club, "/admin/gaming-tickets", {{"rateId", "any"}, {"amount", 5}}, "Ticket Name is required"},
      {"lease", &realty, "/admin/real-estate/leases",
       {{"unitId", "u"}, {"startDate", "2027-01-01"}, {"endDate", "2027-12-31"}, {"rentAmount", -1}},
       "Rent Amount must not be negative"},
      {"lease", &realty, "/admin/real-estate/leases", {{"unitId", "u"}, {"startDate", "2027-01-01"}},
       "End Date is required"},
      {"lease", &realty, "/admin/real-estate/leases",
       {{"unitId", "u"}, {"startDate", "2027-01-01"}, {"endDate", "2027-12-31"}, {"rentAmount", 900}, {"dueDayOfMonth", 31}},
       "Due Day of Month must be a whole number from 1 to 28"},
      {"lead", &realty, "/admin/real-estate/leads", {{"name", "Ann"}, {"budgetMin", 30}, {"budgetMax", 20}},
       "Budget Min cannot be above Budget Max"},
      {"lead", &realty, "/admin/real-estate/leads", {{"name", "Ann"}, {"email", "ann"}}, "Email must be an e-mail address"},
      {"insurance policy", &clinic, "/admin/medical/insurance",
       {{"patientId", "p"}, {"providerName", "Acme"}, {"policyNumber", "P-1"}, {"policyHolderName", "Ann"},
        {"effectiveDate", "2027-05-01"}, {"expirationDate", "2027-04-01"}},
       "Expiration Date must not be before Effective Date"},
      {"insurance policy", &clinic, "/admin/medical/insurance",
       {{"patientId", "p"}, {"providerName", "Acme"}, {"policyNumber", "P-1"}, {"policyHolderName", "Ann"},
        {"copayAmount", -3}},
       "Co-pay Amount must not be negative"},
      {"product", &shop, "/admin/products", {{"name", "Lamp"}, {"price", 2e12}}, "Price must be at most 1000000000000"},
      {"product", &shop, "/admin/products", {{"name", "Lamp"}, {"price", 5}, {"warrantyDays", -1}},
       "Warranty (Days) must not be negative"},
  };
  for (const auto& c : cases) {
    Resp r = c.who->post(c.path, c.body);
    // Either refusal status passes, since the wording is what counts here.
    EXPECT_TRUE(r.status == 400 || r.status == 422) << c.form << ": " << r.raw;
    // A reply without a message reads as empty text, so it fails the comparison instead of
    // throwing, and the body is printed to tell apart rows of the same form.
    EXPECT_EQ(r.body.value("message", ""), c.message) << c.form << " " << c.body.dump();
  }
}

}  // namespace tolvaro::test
