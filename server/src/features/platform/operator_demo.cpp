// Demo data of the operator's pages: demo requests in each status and two platform PDFs.
#include "core/clock.hpp"
#include "features/platform/common.hpp"
#include "features/platform/platform.hpp"
#include "resources/engine.hpp"
#include "seed/demo_files.hpp"

namespace tolvaro::platform {

namespace {

// Fills the operator's pages with sample rows when the retail demo is seeded. Requests come from a
// fixed table whose ages in hours are subtracted from s.now, so they look recent whenever the seed
// runs. Each document is made in two steps: a generated PDF is stored as an upload, then a
// platform_documents row points to it by the returned key.
struct DemoRequest {
  const char *name, *email, *phone, *company, *size, *country, *time, *types, *message, *status;
  int hoursAgo;
};

// types holds JSON text, because the column is written as it stands and parsed when requests are
// listed. A status must be one that demo_requests.cpp knows.
const DemoRequest kRequests[] = {
    {"Priya Natarajan", "priya@spiceroute.example.com", "+14155550181", "Spice Route Kitchens", "11-50", "United States",
     "Weekday mornings", R"(["Restaurant"])", "Three outlets; we want table service and kitchen tickets.", "Pending", 5},
    {"Tom Becker", "tom@fixitfast.example.com", "+442071830022", "FixIt Fast", "1-10", "United Kingdom", "Afternoons",
     R"(["Mobile Repair", "Retail Store"])", "Repair desk with spare parts stock.", "Contacted", 52},
    {"Lena Ortiz", "lena@greenclinic.example.com", "", "Green Clinic", "51-200", "Spain", "Any time",
     R"(["Healthcare"])", "Patient records and invoices in instalments.", "Closed", 240},
};

}  // namespace

void registerOperatorDemo(Registry& reg) {
  reg.seed([](SeedContext& s) {
    if (s.businessType != "Retail Store") return;
    for (const DemoRequest& r : kRequests) {
      // The same moment feeds both the id and created_at. 52 hours ago, for example, is two days
      // and four hours before the seed.
      const int64_t at = s.now - r.hoursAgo * kHour;
      // Status is given here, unlike in the public form's insert, so that the samples cover all
      // three.
      s.db.query("INSERT INTO demo_requests(id, name, email, phone, company_name, company_size, country, preferred_time, "
                 "business_types, message, status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 resources::newId(at), r.name, r.email, r.phone, r.company, r.size, r.country, r.time, r.types,
                 r.message, r.status, isoTime(at))
          .run();
    }
    const std::pair<const char*, std::vector<std::string>> docs[] = {
        {"Merchant Agreement", {"Tolvaro POS Merchant Agreement", "Demo document for the platform's businesses."}},
        {"Data Processing Addendum", {"Data Processing Addendum", "How business and customer records are kept."}},
    };
    int64_t at = s.now - 30 * 24 * kHour;
    for (const auto& [name, lines] : docs) {
      // The upload must exist first, as its key goes into the row below.
      const std::string key = seed::storePlatformUpload(s, std::string(name) + ".pdf", "pdf", "application/pdf",
                                                        seed::onePagePdf(lines));
      // url stays empty because the documents page builds its link from upload_key.
      s.db.query("INSERT INTO platform_documents(id, name, url, upload_key, created_at) VALUES (?, ?, '', ?, ?)",
                 resources::newId(at), name, key, isoTime(at))
          .run();
      // Spaces the documents a day apart: the first is 30 days old, the second 29.
      at += 24 * kHour;
    }
  });
}

}  // namespace tolvaro::platform
