// Print templates: one stored record per business and kind.
//
//   GET /admin/invoice-template                      {data: {config}} — the stored record, or the defaults
//   PUT /admin/invoice-template                      the whole record as the body
//   GET|PUT /admin/payslip-template                  the same for the document templates
//   GET|PUT /admin/gaming-ticket-template
//   GET|PUT /admin/real-estate/rent-invoice-template
//
// A template belongs to the business as a whole: every branch prints with the same one. Any member of
// the business may read it (the sale screen, the staff's payslips and the ticket pages print with it);
// writing needs the code of the page that edits it. A PUT replaces the whole record: the body is laid over
// the kind's defaults, fields the record does not have are dropped, and every value is checked, since
// the printers put them into HTML pages.
#include <algorithm>

#include "features/registry.hpp"
#include "http/validate.hpp"

namespace tolvaro {

using http::Access;
using http::Ctx;
using http::fail;
using nlohmann::json;

namespace {

constexpr size_t kMaxWordLength = 20;     // style, fontSize
constexpr size_t kMaxFooterLength = 1000;  // footer texts

enum class Kind { Word, Colour, Paper, Flag, Footer, TypeOverrides };

struct FieldSpec {
  const char* name;
  Kind kind;
  json fallback;
};

struct TemplateKind {
  std::string collection;
  std::string path;
  std::string writeCode;
  std::string savedMessage;
  std::vector<FieldSpec> fields;
};

const std::vector<std::string> kPapers = {"a4", "thermal-80", "thermal-58"};
const std::vector<std::string> kInvoiceTypes = {"sales",        "repair", "medical", "medicalInstallment",
                                                "installment",  "prescription", "client", "clientInstallment"};

const TemplateKind& invoiceKind() {
  static const TemplateKind k{
      "invoiceTemplate",
      "/admin/invoice-template",
      "manage_invoices",
      "Invoice template saved",
      {
          {"style", Kind::Word, "classic"},
          {"primaryColor", Kind::Colour, "#2563eb"},
          {"fontSize", Kind::Word, "medium"},
          {"paperSize", Kind::Paper, "a4"},
          {"showLogo", Kind::Flag, true},
          {"showBusinessName", Kind::Flag, true},
          {"showBusinessPhone", Kind::Flag, true},
          {"showBusinessEmail", Kind::Flag, true},
          {"showBusinessAddress", Kind::Flag, false},
          {"showCustomerPhone", Kind::Flag, true},
          {"showCustomerEmail", Kind::Flag, false},
          {"showOrderNumber", Kind::Flag, true},
          {"showOrderDate", Kind::Flag, true},
          {"showPaymentMethod", Kind::Flag, true},
          {"showTaxBreakdown", Kind::Flag, true},
          {"showTermsConditions", Kind::Flag, true},
          {"ticketShowSerialNumber", Kind::Flag, true},
          {"ticketShowAccessories", Kind::Flag, true},
          {"ticketShowExpectedCompletion", Kind::Flag, true},
          {"ticketShowAssignedTech", Kind::Flag, true},
          {"ticketShowPriority", Kind::Flag, false},
          {"ticketShowPhysicalLocation", Kind::Flag, false},
          {"showPrescriptions", Kind::Flag, false},
          {"typeOverrides", Kind::TypeOverrides, json::object()},
      }};
  return k;
}

TemplateKind documentKind(std::string collection, std::string path, std::string writeCode, std::string saved,
                          std::string footer) {
  return {std::move(collection),
          std::move(path),
          std::move(writeCode),
          std::move(saved),
          {
              {"style", Kind::Word, "classic"},
              {"primaryColor", Kind::Colour, "#2563eb"},
              {"fontSize", Kind::Word, "medium"},
              {"showLogo", Kind::Flag, true},
              {"showBusinessName", Kind::Flag, true},
              {"showBusinessAddress", Kind::Flag, false},
              {"showBusinessPhone", Kind::Flag, false},
              {"showBusinessEmail", Kind::Flag, false},
              {"footerText", Kind::Footer, std::move(footer)},
          }};
}

const std::vector<TemplateKind>& documentKinds() {
  static const std::vector<TemplateKind> kinds = {
      documentKind("payslipTemplate", "/admin/payslip-template", "manage_payroll", "Payslip template saved",
                   "This is a computer-generated payslip and does not require a signature."),
      documentKind("gamingTicketTemplate", "/admin/gaming-ticket-template", "manage_gaming_tickets",
                   "Gaming ticket template saved", "Please keep this ticket until your session ends."),
      documentKind("rentInvoiceTemplate", "/admin/real-estate/rent-invoice-template", "manage_re_rent",
                   "Rent invoice template saved", "Thank you for your prompt payment."),
  };
  return kinds;
}

json defaultsOf(const TemplateKind& k) {
  json config = json::object();
  for (const auto& f : k.fields) config[f.name] = f.fallback;
  return config;
}

const std::string& textOf(const json& v, const std::string& key, size_t maxLength) {
  return http::textValue(v, key, maxLength);
}

json checkedValue(const FieldSpec& f, const json& v) {
  const std::string key = f.name;
  switch (f.kind) {
    case Kind::Word:
      return textOf(v, key, kMaxWordLength);
    case Kind::Colour: {
      const std::string& s = textOf(v, key, 7);
      if (!http::isHexColour(s)) fail(422, key + " must be a colour as # and six hexadecimal digits");
      return s;
    }
    case Kind::Paper: {
      const std::string& s = textOf(v, key, kMaxWordLength);
      if (std::find(kPapers.begin(), kPapers.end(), s) == kPapers.end()) {
        fail(422, key + " must be one of a4, thermal-80, thermal-58");
      }
      return s;
    }
    case Kind::Flag:
      if (!v.is_boolean()) fail(400, key + " must be true or false");
      return v;
    case Kind::Footer:
      return textOf(v, key, kMaxFooterLength);
    case Kind::TypeOverrides: {
      if (!v.is_object()) fail(400, key + " must be an object");
      json out = json::object();
      for (const auto& type : kInvoiceTypes) {
        auto it = v.find(type);
        if (it == v.end() || it->is_null()) continue;
        if (!it->is_object()) fail(400, key + "." + type + " must be an object");
        json entry = json::object();
        if (auto m = it->find("footerMessage"); m != it->end() && !m->is_null()) {
          entry["footerMessage"] = textOf(*m, key + "." + type + ".footerMessage", kMaxFooterLength);
        }
        out[type] = entry;
      }
      return out;
    }
  }
  return f.fallback;
}

// The body laid over the defaults, every field checked; null or absent fields keep their default.
json checkedRecord(const TemplateKind& k, const json& body) {
  json config = json::object();
  for (const auto& f : k.fields) {
    auto it = body.find(f.name);
    config[f.name] = it == body.end() || it->is_null() ? f.fallback : checkedValue(f, *it);
  }
  return config;
}

struct Stored {
  std::string id;
  json config;
};

std::optional<Stored> load(store::Connection& db, const TemplateKind& k, const std::string& businessId) {
  auto s = db.query("SELECT id, data FROM records WHERE collection = ? AND business_id = ? ORDER BY seq LIMIT 1",
                    k.collection, businessId);
  if (!s.step()) return std::nullopt;
  json doc = json::parse(s.text(1), nullptr, false);
  return Stored{s.text(0), doc.is_object() ? doc : json::object()};
}

// What GET answers: the stored record over the defaults, so that a field added later still has a value.
json configFor(store::Connection& db, const TemplateKind& k, const std::string& businessId) {
  json config = defaultsOf(k);
  if (auto stored = load(db, k, businessId)) {
    for (const auto& f : k.fields) {
      if (auto it = stored->config.find(f.name); it != stored->config.end() && !it->is_null()) config[f.name] = *it;
    }
  }
  return config;
}

// The business whose template the caller works on.
const std::string& businessOf(const Ctx& ctx) {
  const std::string& id = ctx.user().businessId;
  if (id.empty()) fail(403, "No business selected");
  return id;
}

void registerKind(Registry& reg, const TemplateKind& k) {
  resources::Engine& engine = reg.engine;
  reg.route("GET", k.path, {Access::Business, {}}, [&k](Ctx& ctx) {
    return http::ok(json{{"config", configFor(ctx.db, k, businessOf(ctx))}});
  });
  reg.route("PUT", k.path, {Access::Business, {k.writeCode}}, [&k, &engine](Ctx& ctx) {
    const std::string& businessId = businessOf(ctx);
    json config = checkedRecord(k, ctx.object());
    store::Transaction tx(ctx.db);
    // Stored with the main business as its branch: one record for every branch.
    const resources::Owner owner{businessId, businessId};
    if (auto before = load(ctx.db, k, businessId)) {
      engine.replace(ctx.db, k.collection, owner, before->id, config, ctx.now());
    } else {
      engine.insert(ctx.db, k.collection, owner, config, ctx.now());
    }
    tx.commit();
    return http::ok(json{{"config", config}}, k.savedMessage);
  });
}

}  // namespace

void registerTemplates(Registry& reg) {
  registerKind(reg, invoiceKind());
  for (const auto& k : documentKinds()) registerKind(reg, k);
}

}  // namespace tolvaro
