// Internal job postings of a business and the applications of its users.
//   GET /admin/internal-jobs                      every user of the business; newest first, open and closed
//   POST /admin/internal-jobs {title, description, department?, requirements?, deadline?}   "manage_internal_jobs"
//   PATCH /admin/internal-jobs/{id}/close, DELETE /admin/internal-jobs/{id} (its applications with it)
//   GET /admin/internal-jobs/{id}/applications, PATCH /admin/internal-jobs/applications/{appId} {status}
//   POST /admin/internal-jobs/{id}/apply {coverLetter}   any user of the business, once per job, while the
//        job is open and its deadline (a day of the business's time zone) has not passed: 409 otherwise
#include "core/clock.hpp"
#include "features/rows.hpp"
#include "features/workplace/workplace.hpp"
#include "http/validate.hpp"

namespace tolvaro::workplace {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// Takes job postings from opening to closing or removal, and applications from submission to a
// decision, within the caller's business. A job starts as open and no route here reopens a closed
// one; an application starts as applied and a manager then sets its status. Jobs and applications
// each have one shared SELECT and one function that turns its rows into JSON, and these pairs must
// change together. Creating and updating handlers write first and then read the row back, so the
// reply shows what was stored.
const std::vector<std::string> kAppStatuses = {"applied", "reviewed", "accepted", "rejected"};
const http::Guard kManageJobs{http::Access::Business, {"manage_internal_jobs"}};

// Ends inside its WHERE clause, so callers can append " AND ..." or an ORDER BY and must bind the
// business id first. The left join keeps a job whose poster is no longer in users.
const std::string kJobSelect =
    "SELECT j.id, j.title, j.description, j.department, j.requirements, j.deadline, j.status, u.id, u.name, "
    "j.created_at, j.updated_at FROM internal_jobs j LEFT JOIN users u ON u.id = j.posted_by WHERE j.business_id = ?";

// Columns are read by position, so a change to the column list of kJobSelect has to be made here
// too. A null user id in column 7 makes postedBy null as a whole.
json jobOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"title", s.text(1)},
          {"description", s.text(2)},
          {"department", s.text(3)},
          {"requirements", s.text(4)},
          {"deadline", s.isNull(5) ? json(nullptr) : json(s.text(5))},
          {"status", s.text(6)},
          {"postedBy", s.isNull(7) ? json(nullptr) : json{{"id", s.text(7)}, {"name", s.text(8)}}},
          {"createdAt", s.text(9)},
          {"updatedAt", s.text(10)}};
}

json jobJson(store::Connection& db, const std::string& businessId, const std::string& id) {
  return rowOr404(db.query(kJobSelect + " AND j.id = ?", businessId, id), jobOf, "Job not found");
}

Reply listJobs(Ctx& ctx) {
  // Jobs with the same created_at are ordered by rowid, so the one inserted later still comes
  // first.
  return http::ok(rowsOf(ctx.db.query(kJobSelect + " ORDER BY j.created_at DESC, j.rowid DESC", businessOf(ctx)), jobOf));
}

Reply createJob(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const json& b = ctx.object();
  const std::string title = http::trim(http::needString(b, "title"));
  const std::string description = optionalText(b, "description", http::kMaxLongText);
  if (description.empty()) fail(422, "description is required");
  const std::string department = optionalText(b, "department", http::kMaxText);
  const std::string requirements = optionalText(b, "requirements", http::kMaxLongText);
  const auto deadline = optionalDate(b, "deadline");
  const std::string id = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO internal_jobs(id, business_id, title, description, department, requirements, deadline, "
               "status, posted_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'open', ?, ?, ?)",
               id, businessId, title, description, department, requirements, deadline, ctx.user().userId, at, at)
      .run();
  return http::created(jobJson(ctx.db, businessId, id), "Job posted");
}

Reply close(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  // Zero changed rows means an unknown id or a job of another business, and both give the same
  // 404. The current status is not tested, so closing a closed job succeeds again and renews
  // updated_at.
  if (ctx.db.query("UPDATE internal_jobs SET status = 'closed', updated_at = ? WHERE id = ? AND business_id = ?",
                   isoTime(ctx.now()), id, businessId)
          .run() == 0)
    fail(404, "Job not found");
  return http::ok(jobJson(ctx.db, businessId, id), "Job closed");
}

Reply removeJob(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  // Both deletes share one transaction, so a job is not removed without its applications or the
  // reverse. If no job row comes back, fail leaves before the commit is reached.
  store::Transaction tx(ctx.db);
  ctx.db.query("DELETE FROM job_applications WHERE job_id = ? AND business_id = ?", id, businessId).run();
  if (!keepRemovedLabels(
          ctx, ctx.db.query("DELETE FROM internal_jobs WHERE id = ? AND business_id = ? RETURNING title", id, businessId),
          {"title"}))
    fail(404, "Job not found");
  tx.commit();
  return http::ok(json{{"id", id}}, "Job deleted");
}

// Unlike the job query this is an inner join, so an application whose applicant is no longer in
// users is left out of the results.
const std::string kAppSelect =
    "SELECT a.id, a.job_id, u.id, u.name, a.cover_letter, a.status, a.created_at, a.updated_at FROM job_applications a "
    "JOIN users u ON u.id = a.applicant_id WHERE a.business_id = ?";

json applicationOf(const store::Stmt& s) {
  return {{"id", s.text(0)},
          {"jobId", s.text(1)},
          {"applicant", {{"id", s.text(2)}, {"name", s.text(3)}}},
          {"coverLetter", s.text(4)},
          {"status", s.text(5)},
          {"createdAt", s.text(6)},
          {"updatedAt", s.text(7)}};
}

Reply applications(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  // Called for its 404 alone. Without it an unknown job id would give a successful reply with an
  // empty list.
  jobJson(ctx.db, businessId, id);
  return http::ok(
      rowsOf(ctx.db.query(kAppSelect + " AND a.job_id = ? ORDER BY a.created_at, a.rowid", businessId, id), applicationOf));
}

Reply updateApplication(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& appId = ctx.param("appId");
  const std::string status = http::trim(http::needString(ctx.object(), "status"));
  if (!oneOf(kAppStatuses, status))
    fail(422, "status must be applied, reviewed, accepted or rejected");
  // The present status is not looked at, so an application can move between the four values in
  // either direction, for example from rejected back to reviewed.
  if (ctx.db.query("UPDATE job_applications SET status = ?, updated_at = ? WHERE id = ? AND business_id = ?", status,
                   isoTime(ctx.now()), appId, businessId)
          .run() == 0)
    fail(404, "Application not found");
  auto s = ctx.db.query(kAppSelect + " AND a.id = ?", businessId, appId);
  s.step();
  return http::ok(applicationOf(s), "Application updated");
}

Reply apply(Ctx& ctx) {
  const std::string& businessId = businessOf(ctx);
  const std::string& id = ctx.param("id");
  const std::string coverLetter = optionalText(ctx.object(), "coverLetter", http::kMaxLongText);
  // The job's state, its deadline and any earlier application are read in the same transaction as
  // the insert that depends on them.
  store::Transaction tx(ctx.db);
  const json job = jobJson(ctx.db, businessId, id);
  if (job["status"] != "open") fail(409, "This job is no longer open for applications");
  // The dates are compared as text, and a job without a deadline skips the test. The deadline day
  // itself still counts: "2025-03-14" is not less than "2025-03-14", so applying works that day
  // and fails from "2025-03-15" on.
  if (job["deadline"].is_string() && job["deadline"].get<std::string>() < localToday(ctx.db, businessId, ctx.now()))
    fail(409, "The application deadline has passed");
  // Any earlier application blocks a new one whatever its status, so a rejected applicant cannot
  // apply for the same job again.
  if (ctx.db.query("SELECT 1 FROM job_applications WHERE job_id = ? AND applicant_id = ?", id, ctx.user().userId).step())
    fail(409, "You have already applied for this job");
  const std::string appId = resources::newId(ctx.now());
  const std::string at = isoTime(ctx.now());
  ctx.db.query("INSERT INTO job_applications(id, business_id, job_id, applicant_id, cover_letter, status, created_at, "
               "updated_at) VALUES (?, ?, ?, ?, ?, 'applied', ?, ?)",
               appId, businessId, id, ctx.user().userId, coverLetter, at, at)
      .run();
  auto s = ctx.db.query(kAppSelect + " AND a.id = ?", businessId, appId);
  s.step();
  json out = applicationOf(s);
  tx.commit();
  return http::created(out, "Application submitted");
}

}  // namespace

// Listing jobs and applying use the kAnyUser guard, while the other routes need
// "manage_internal_jobs".
void registerJobs(Registry& reg) {
  reg.route("GET", "/admin/internal-jobs", kAnyUser, listJobs);
  reg.route("POST", "/admin/internal-jobs", kManageJobs, createJob);
  reg.route("PATCH", "/admin/internal-jobs/{id}/close", kManageJobs, close);
  reg.route("DELETE", "/admin/internal-jobs/{id}", kManageJobs, removeJob);
  reg.route("GET", "/admin/internal-jobs/{id}/applications", kManageJobs, applications);
  reg.route("PATCH", "/admin/internal-jobs/applications/{appId}", kManageJobs, updateApplication);
  reg.route("POST", "/admin/internal-jobs/{id}/apply", kAnyUser, apply);
}

}  // namespace tolvaro::workplace
