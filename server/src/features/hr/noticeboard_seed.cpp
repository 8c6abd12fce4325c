// Demo noticeboards of the retail demo: announcements, the document categories, two documents stored as
// uploads (small PDF files), and trainings: an upcoming one with seats left, a full one and a completed one.
#include <vector>

#include "core/clock.hpp"
#include "features/hr/self_service.hpp"
#include "features/reports/zone.hpp"
#include "seed/demo_files.hpp"

namespace tolvaro::hr {

namespace {

// Milliseconds in a day, held as 64 bits so that daysAgo * kDay is worked out in 64 bits too: 30
// days come to 2,592,000,000 ms, more than a 32-bit int can hold.
constexpr int64_t kDay = 86'400'000;

}  // namespace

// Fills the boards in one pass: the user ids come first, because the rows below name them as
// author, uploader, creator or participant, and each training is inserted before its enrolments,
// which need its id. A business of another type gets nothing.
void seedNoticeboards(SeedContext& s) {
  if (s.businessType != "Retail Store") return;
  int n = 0;
  // Each call passes a time one millisecond later than the last (now + 1, now + 2 and so on), so
  // no two rows of this seed ask for an id with the same time.
  auto id = [&] { return resources::newId(s.now + ++n); };
  auto at = [&](int daysAgo) { return isoTime(s.now - daysAgo * kDay); };
  // Both lookups throw when the user was not seeded, which happens here before the first row is
  // written.
  const std::string owner = s.userIds.at("admin"), manager = s.userIds.at("manager");

  struct Post {
    const char* title;
    const char* content;
    int daysAgo;
    // A reference to owner or manager above, both of which outlive the loop.
    const std::string& by;
  };
  for (const Post& p : {Post{"Stock count on Saturday",
                             "The quarterly stock count starts at 8 am on Saturday.\nPlease be on time; breakfast is on us.",
                             1, manager},
                        Post{"New uniform policy",
                             "Name badges are to be worn on the shop floor from next month.\nCollect yours from the office.",
                             6, owner}})
    s.db.query("INSERT INTO announcements(id, business_id, title, content, posted_by, created_at) VALUES (?, ?, ?, ?, ?, ?)",
               id(), s.businessId, p.title, p.content, p.by, at(p.daysAgo))
        .run();

  // Documents point at a category by this name, not by its id, so the category texts used further
  // down must be spelled as they are here.
  for (const char* name : {"Policy", "Handbook", "Form", "Contract"})
    s.db.query("INSERT INTO document_categories(id, business_id, name, created_at) VALUES (?, ?, ?, ?)", id(),
               s.businessId, name, at(30))
        .run();

  struct Doc {
    const char* title;
    const char* description;
    const char* category;
    const char* file;
    std::vector<std::string> lines;
  };
  // The upload is stored while the row's values are being gathered, and what storeDemoUpload
  // returns becomes the row's file_url.
  for (const Doc& d : {Doc{"Employee Handbook", "Working hours, leave, conduct and benefits.", "Handbook",
                           "employee-handbook.pdf",
                           {"Demo Business - Employee Handbook", "Working hours: 9 am to 6 pm", "Annual leave: 14 days"}},
                       Doc{"Leave Request Form", "Fill in and hand to your manager before the leave starts.", "Form",
                           "leave-request-form.pdf", {"Demo Business - Leave Request Form", "Name:", "Dates:", "Reason:"}}})
    s.db.query(
            "INSERT INTO hr_documents(id, business_id, title, description, category, file_url, uploaded_by, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            id(), s.businessId, d.title, d.description, d.category,
            seed::storeDemoUpload(s, d.file, "pdf", "application/pdf", seed::onePagePdf(d.lines),
                                  seed::Upload::Private),
            owner, at(20))
        .run();

  // A whole day number, the unit dayText takes, so that training dates are plain sums such as
  // today + 14.
  const int64_t today = s.now / kDay;
  // Inserts one training and returns its id for enrol to use. The day may lie before today, as it
  // does for the completed one.
  auto training = [&](const char* title, const char* description, const char* trainer, int64_t day,
                      const char* location, int64_t seats, const char* status) {
    const std::string tid = id();
    s.db.query("INSERT INTO trainings(id, business_id, title, description, trainer_name, scheduled_date, location,"
               " max_seats, status, created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               tid, s.businessId, title, description, trainer, reports::dayText(day), location, seats, status, owner,
               at(10), at(10))
        .run();
    return tid;
  };
  // Seats are not counted here, so the calls below decide how full a training is.
  auto enrol = [&](const std::string& trainingId, const std::string& userId) {
    s.db.query("INSERT INTO training_enrollments(id, business_id, training_id, user_id, created_at) VALUES (?, ?, ?, ?, ?)",
               id(), s.businessId, trainingId, userId, at(5))
        .run();
  };
  const std::string service = training("Customer Service Excellence", "Greeting, listening and handling complaints.",
                                       "Maria Lopez", today + 14, "Training Room", 10, "upcoming");
  enrol(service, s.userIds.at("cashier"));
  // Two seats and the two enrolments that follow make this the full training.
  const std::string safety = training("Fire Safety Drill", "Exits, extinguishers and the assembly point.", "Tom Reed",
                                      today + 7, "Shop floor", 2, "upcoming");
  enrol(safety, manager);
  enrol(safety, s.userIds.at("technician"));
  const std::string till = training("Till and Returns Basics", "Opening the till, refunds and the end-of-day count.",
                                    "Demo Owner", today - 20, "Online", 8, "completed");
  enrol(till, s.userIds.at("staff"));
}

}  // namespace tolvaro::hr
