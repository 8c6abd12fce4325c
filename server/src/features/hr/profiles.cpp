// Employees' HR profiles: GET and PATCH /admin/hrms/staff/{id}, one row of staff_profiles per employee,
// made by the first change. The answer carries the derived dailyRate and minuteRate (pay_rates.hpp).
//
// PATCH changes the keys it carries and leaves the others; null (or blank text) clears a value. The
// transport, commission and incentive keys and the department are changed only by holders of the code
// that shows them on the page ("manage_transport", "manage_commissions", "manage_kpi_incentives",
// "manage_departments").
#include <algorithm>
#include <cmath>

#include "core/clock.hpp"
#include "features/hr/hr.hpp"
#include "features/hr/pay_rates.hpp"
#include "http/validate.hpp"

namespace tolvaro {

namespace hr {

namespace {

using http::Ctx;
using http::fail;
using http::Reply;
using nlohmann::json;

// The kind decides how readField checks an incoming value and how profile turns the stored column
// back into JSON. Text and LongText differ only in the length limit.
enum class Kind { Text, LongText, Date, Time, Money, Percent, Days, Flag, Choice, Department, Manager };

// One editable value: its JSON key, its column in staff_profiles and the rule for its contents.
// The choices matter only for Kind::Choice.
struct ProfileField {
  const char* key;
  const char* column;
  Kind kind;
  std::vector<std::string> choices = {};
  // Null means that the route's own guard is enough.
  const char* code = nullptr;  // the code needed to change it, besides the route's
};

// The order of the rows matters: selectList writes the columns in this order and profile reads
// them back by position. A new row needs a matching staff_profiles column, and is then read,
// checked, saved and returned with no further code unless it needs a new kind.
const std::vector<ProfileField> kFields = {
    {"designation", "designation", Kind::Text},
    {"employeeId", "employee_id", Kind::Text},
    {"dateOfBirth", "date_of_birth", Kind::Date},
    {"joiningDate", "joining_date", Kind::Date},
    {"emergencyContact", "emergency_contact", Kind::LongText},
    {"baseSalary", "base_salary", Kind::Money},
    {"departmentId", "department_id", Kind::Department, {}, "manage_departments"},
    {"shiftStartTime", "shift_start_time", Kind::Time},
    {"shiftEndTime", "shift_end_time", Kind::Time},
    {"reportsToId", "reports_to_id", Kind::Manager},
    {"employeeType", "employee_type", Kind::Choice, {"full_time", "part_time", "intern", "probation", "training_nesting"}},
    {"gender", "gender", Kind::Choice, {"male", "female", "other"}},
    {"workingDaysPerWeek", "working_days_per_week", Kind::Days},
    {"usesCompanyTransport", "uses_company_transport", Kind::Flag, {}, "manage_transport"},
    {"transportPickupNote", "transport_pickup_note", Kind::Text, {}, "manage_transport"},
    {"salesKpiTargetType", "sales_kpi_target_type", Kind::Choice, {"amount", "count"}, "manage_commissions"},
    {"salesKpiTargetValue", "sales_kpi_target_value", Kind::Money, {}, "manage_commissions"},
    {"salesKpiCommissionType", "sales_kpi_commission_type", Kind::Choice, {"percent", "flat_per_unit"}, "manage_commissions"},
    {"salesKpiCommissionPercent", "sales_kpi_commission_percent", Kind::Percent, {}, "manage_commissions"},
    {"salesKpiCommissionFlatRate", "sales_kpi_commission_flat_rate", Kind::Money, {}, "manage_commissions"},
    {"salesKpiIncentiveAmount", "sales_kpi_incentive_amount", Kind::Money, {}, "manage_kpi_incentives"},
    {"attendanceAdherenceIncentiveAmount", "attendance_adherence_incentive_amount", Kind::Money, {}, "manage_kpi_incentives"},
};

// Stands in wherever the working days are missing, cleared with null or, in payRates, out of
// range.
constexpr int kDefaultDays = 6;

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const auto& v : list) out += (out.empty() ? "" : ", ") + v;
  return out;
}

// Walks from `from` up through reports_to_id and tells whether `target` is met, `from` itself
// included. An employee with no profile row or no manager ends the walk.
bool reportsUpTo(store::Connection& db, std::string from, const std::string& target) {
  // The chain above `from`; bounded, so that a loop already stored cannot hold the request.
  for (int i = 0; i < 1000 && !from.empty(); ++i) {
    if (from == target) return true;
    auto s = db.query("SELECT reports_to_id FROM staff_profiles WHERE user_id = ?", from);
    from = s.step() && !s.isNull(0) ? s.text(0) : std::string();
  }
  return false;
}

// The stored value of one field of the body: null clears it.
json readField(Ctx& ctx, const ProfileField& f, const json& v, const std::string& employee) {
  const std::string key = f.key;
  const std::string& businessId = ctx.user().businessId;
  // Days and Flag go back to a concrete default, so their columns are not set to NULL here; the
  // other kinds are.
  if (v.is_null()) {
    if (f.kind == Kind::Days) return kDefaultDays;
    if (f.kind == Kind::Flag) return false;
    return nullptr;
  }
  // Kinds that may arrive as something other than text are settled here and return; the rest break
  // out to the shared text handling below.
  switch (f.kind) {
    case Kind::Money:
    case Kind::Percent: {
      // An emptied form field counts as cleared. It has to be caught before amountValue, which
      // would be asked to read a number from it.
      if (v.is_string() && v.get_ref<const std::string&>().find_first_not_of(" \t") == std::string::npos) return nullptr;
      double amount = http::amountValue(v, key, {.negativeAllowed = false, .fromText = true});
      if (f.kind == Kind::Percent && amount > 100) fail(422, key + " must be between 0 and 100");
      return amount;
    }
    case Kind::Days: {
      if (!v.is_number()) fail(400, key + " must be a number");
      double days = v.get<double>();
      // Whole numbers written as decimals pass, so 5.0 is stored as 5, while 5.5, 0 and 8 are
      // refused.
      if (days != std::floor(days) || days < 1 || days > 7) fail(422, key + " must be a whole number from 1 to 7");
      return static_cast<int>(days);
    }
    case Kind::Flag:
      if (!v.is_boolean()) fail(400, key + " must be true or false");
      return v;
    default: break;
  }
  std::string text = http::textValue(v, key, f.kind == Kind::LongText ? http::kMaxLongText : http::kMaxText);
  // For text made only of blanks, find_first_not_of gives npos and the erase empties the string.
  // The next line then computes npos + 1, which is 0, and erases nothing more.
  text.erase(0, text.find_first_not_of(" \t\r\n"));
  text.erase(text.find_last_not_of(" \t\r\n") + 1);
  if (text.empty()) return nullptr;
  switch (f.kind) {
    case Kind::Date: {
      auto date = http::leadingDate(text);
      if (!date) fail(422, key + " must be a date (YYYY-MM-DD)");
      // The date found by leadingDate is stored, not the text as it was sent.
      return *date;
    }
    case Kind::Time:
      if (!http::isClockTime(text)) fail(422, key + " must be a time of day (HH:MM)");
      return text;
    case Kind::Choice:
      if (std::find(f.choices.begin(), f.choices.end(), text) == f.choices.end())
        fail(422, key + " must be one of " + joined(f.choices));
      return text;
    case Kind::Department:
      // Matching business_id as well as the id keeps an employee from being placed in another
      // business's department.
      if (!ctx.db.query("SELECT 1 FROM departments WHERE id = ? AND business_id = ?", text, businessId).step())
        fail(422, "departmentId does not name a department of this business");
      return text;
    case Kind::Manager:
      // reportsUpTo would also catch this case at its first step; testing it first gives a clearer
      // message.
      if (text == employee) fail(422, "reportsToId: an employee cannot report to themselves");
      if (!ctx.db.query("SELECT 1 FROM users WHERE id = ? AND business_id = ? AND role <> 'admin'", text, businessId).step())
        fail(422, "reportsToId does not name an employee of this business");
      // The walk starts at the proposed manager. If B reports to A and A is now to report to B, it
      // goes from B to A, meets the employee and refuses the change.
      if (reportsUpTo(ctx.db, text, employee)) fail(422, "reportsToId would make a reporting loop");
      return text;
    default: return text;
  }
}

// Binds a value from readField with the SQL type that fits its JSON type. Integers are tested
// before numbers in general, because is_number is also true for them.
void bindValue(store::Stmt& s, int index, const json& v) {
  if (v.is_null()) s.bind(index, nullptr);
  else if (v.is_boolean()) s.bind(index, v.get<bool>());
  else if (v.is_number_integer()) s.bind(index, v.get<int64_t>());
  else if (v.is_number()) s.bind(index, v.get<double>());
  else s.bind(index, v.get<std::string>());
}

// The kFields columns in table order, prefixed with p. for the join in profile.
std::string selectList() {
  std::string cols;
  for (const auto& f : kFields) cols += std::string(cols.empty() ? "" : ", ") + "p." + f.column;
  return cols;
}

// Builds the full answer for one employee. The left joins keep an employee who has no profile row
// yet: the fields then come out as null, the default days or false. Admins and users of other
// businesses give a 404.
json profile(store::Connection& db, const std::string& businessId, const std::string& id) {
  const size_t n = kFields.size();
  auto s = db.query("SELECT u.name, COALESCE(u.branch_id, u.business_id), d.name, r.name, " + selectList() +
                        " FROM users u LEFT JOIN staff_profiles p ON p.user_id = u.id"
                        " LEFT JOIN departments d ON d.id = p.department_id"
                        " LEFT JOIN users r ON r.id = p.reports_to_id"
                        " WHERE u.id = ? AND u.business_id = ? AND u.role <> 'admin'",
                    id, businessId);
  if (!s.step()) fail(404, "Employee not found");
  json out = {{"userId", id}, {"fullName", s.text(0)}};
  const std::string branchId = s.text(1);
  for (size_t i = 0; i < n; ++i) {
    const ProfileField& f = kFields[i];
    // The first four columns are the name, branch, department name and manager name, so the field
    // at index 0 is in column 4.
    const int col = static_cast<int>(i) + 4;
    if (f.kind == Kind::Days) out[f.key] = s.isNull(col) ? kDefaultDays : s.i64(col);
    else if (f.kind == Kind::Flag) out[f.key] = !s.isNull(col) && s.i64(col) != 0;
    else if (s.isNull(col)) out[f.key] = nullptr;
    else if (f.kind == Kind::Money || f.kind == Kind::Percent) out[f.key] = s.dbl(col);
    else out[f.key] = s.text(col);
  }
  out["department"] = out["departmentId"].is_null() ? json(nullptr) : json{{"id", out["departmentId"]}, {"name", s.text(2)}};
  out["reportsTo"] = out["reportsToId"].is_null() ? json(nullptr) : json{{"id", out["reportsToId"]}, {"fullName", s.text(3)}};

  // Shift times the employee lacks are taken from the branch or business hours for the rates only;
  // shiftStartTime and shiftEndTime stay null in the answer.
  Shift shift = defaultShift(db, businessId, branchId);
  auto timeOr = [](const json& v, const std::string& fallback) { return v.is_string() ? v.get<std::string>() : fallback; };
  PayRates rates = payRates(out["baseSalary"].is_number() ? out["baseSalary"].get<double>() : 0.0,
                            out["workingDaysPerWeek"].get<int>(), timeOr(out["shiftStartTime"], shift.start),
                            timeOr(out["shiftEndTime"], shift.end));
  out["dailyRate"] = rates.dailyRate;
  out["minuteRate"] = rates.minuteRate;
  return out;
}

Reply getProfile(Ctx& ctx) {
  if (ctx.user().businessId.empty()) fail(403, "A business account is required");
  return http::ok(profile(ctx.db, ctx.user().businessId, ctx.param("id")));
}

// Checks every key first and writes once, so a refused field stops the request before any
// statement has changed the row.
Reply updateProfile(Ctx& ctx) {
  const http::Caller& me = ctx.user();
  if (me.businessId.empty()) fail(403, "A business account is required");
  const std::string& id = ctx.param("id");
  const json& b = ctx.object();

  store::Transaction tx(ctx.db);
  // The employee is checked before the fields, and inside the transaction, so the lookups in
  // readField and the write belong to the same unit of work.
  requireEmployee(ctx.db, me.businessId, id);
  std::vector<std::pair<const ProfileField*, json>> changes;
  // Going through kFields rather than the body means that unknown keys are ignored. The permission
  // is tested before the value, so a caller without the code gets 403 even for a malformed value.
  for (const auto& f : kFields) {
    auto it = b.find(f.key);
    if (it == b.end()) continue;
    if (f.code && !me.holds(f.code)) fail(403, std::string("Changing ") + f.key + " needs the permission " + f.code);
    changes.emplace_back(&f, readField(ctx, f, *it, id));
  }
  const std::string at = isoTime(ctx.now());
  // Makes the row if there is none, so that the UPDATE below has something to change. An existing
  // row is left alone, and a body with no known key leaves its updated_at as it was.
  ctx.db.query("INSERT INTO staff_profiles(user_id, business_id, updated_at) VALUES (?, ?, ?) ON CONFLICT(user_id) DO NOTHING",
               id, me.businessId, at)
      .run();
  if (!changes.empty()) {
    std::string sql = "UPDATE staff_profiles SET ";
    // Column names come from kFields, never from the body; the values are bound separately.
    for (const auto& [f, _] : changes) sql += std::string(f->column) + " = ?, ";
    sql += "updated_at = ? WHERE user_id = ? AND business_id = ?";
    auto s = ctx.db.prepare(sql);
    int i = 0;
    // Placeholders are numbered from 1 and must be bound in the order the SQL was built: the
    // changes, then updated_at, user_id and business_id.
    for (const auto& [_, v] : changes) bindValue(s, ++i, v);
    s.bind(++i, at);
    s.bind(++i, id);
    s.bind(++i, me.businessId);
    s.run();
  }
  // Read back before the commit, so the answer shows the stored row with its rates worked out
  // afresh.
  json saved = profile(ctx.db, me.businessId, id);
  tx.commit();
  return http::ok(saved, "HRMS profile saved");
}

bool clockTime(const std::optional<std::string>& v) { return v && http::isClockTime(*v); }

}  // namespace

// Length of a shift in minutes. An end at or before the start falls on the next day: 22:00 to
// 06:00 gives 360 - 1320 = -960, plus 1440 is 480. Equal times count as a full 24 hours. Both
// texts must already be HH:MM, since the digits are cut out by position.
int shiftMinutes(const std::string& start, const std::string& end) {
  auto minutes = [](const std::string& t) { return std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3, 2)); };
  int span = minutes(end) - minutes(start);
  return span <= 0 ? span + 24 * 60 : span;
}

// Works out the unrounded pay per day and per minute from a monthly salary. Times that are not
// clock times are replaced here, before shiftMinutes parses them.
PayRates payRates(double baseSalary, int workingDaysPerWeek, const std::string& start, const std::string& end) {
  PayRates r;
  r.shiftMinutes = shiftMinutes(http::isClockTime(start) ? start : "09:00", http::isClockTime(end) ? end : "18:00");
  // Besides supplying the default, this keeps a stored 0 from becoming a division by zero.
  const int days = workingDaysPerWeek >= 1 && workingDaysPerWeek <= 7 ? workingDaysPerWeek : kDefaultDays;
  // Working days in an average month: 6 days a week gives 6 * 52 / 12 = 26, so a salary of 26000
  // is 1000 a day and, over a 540-minute shift, about 1.85 a minute.
  r.dailyRate = baseSalary / (days * 52.0 / 12.0);
  r.minuteRate = r.dailyRate / r.shiftMinutes;
  return r;
}

// Finds the hours used when an employee has no shift times of their own. Up to two documents are
// collected first and weighed afterwards, so the order of the rows does not matter.
Shift defaultShift(store::Connection& db, const std::string& businessId, const std::string& branchId) {
  // The business settings documents (features/settings): a branch's own over the main business's.
  std::optional<std::string> open, close, branchOpen, branchClose;
  auto s = db.query(
      "SELECT branch_id, json_extract(data, '$.openingTime'), json_extract(data, '$.closingTime') FROM records"
      " WHERE collection = 'businessSettings' AND business_id = ? AND branch_id IN (?, ?)",
      businessId, businessId, branchId);
  while (s.step()) {
    // The main business's document carries the business id as its branch_id. For staff without a
    // branch both ids are the same, so only that document is found.
    bool main = s.text(0) == businessId;
    auto& o = main ? open : branchOpen;
    auto& c = main ? close : branchClose;
    if (!s.isNull(1)) o = s.text(1);
    if (!s.isNull(2)) c = s.text(2);
  }
  Shift shift{"09:00", "18:00"};
  // Start and end are chosen separately, each from the first valid time: branch, business, then
  // 09:00 or 18:00. A branch that sets only 10:00 as opening time still takes its closing time
  // from the business.
  if (clockTime(branchOpen)) shift.start = *branchOpen;
  else if (clockTime(open)) shift.start = *open;
  if (clockTime(branchClose)) shift.end = *branchClose;
  else if (clockTime(close)) shift.end = *close;
  return shift;
}

// The same rates as in the profile answer, without building the whole profile. Gives nullopt for
// an admin or someone outside the business; an employee with no salary gets rates of zero.
std::optional<PayRates> employeePayRates(store::Connection& db, const std::string& businessId, const std::string& userId) {
  auto s = db.query(
      "SELECT p.base_salary, p.working_days_per_week, p.shift_start_time, p.shift_end_time,"
      " COALESCE(u.branch_id, u.business_id) FROM users u LEFT JOIN staff_profiles p ON p.user_id = u.id"
      " WHERE u.id = ? AND u.business_id = ? AND u.role <> 'admin'",
      userId, businessId);
  if (!s.step()) return std::nullopt;
  Shift shift = defaultShift(db, businessId, s.text(4));
  return payRates(s.isNull(0) ? 0.0 : s.dbl(0), s.isNull(1) ? kDefaultDays : static_cast<int>(s.i64(1)),
                  s.isNull(2) ? shift.start : s.text(2), s.isNull(3) ? shift.end : s.text(3));
}

void registerProfiles(Registry& reg) {
  // Both routes need manage_staff; the further codes of single fields are tested in updateProfile.
  const http::Guard manage{http::Access::Business, {"manage_staff"}};
  reg.route("GET", "/admin/hrms/staff/{id}", manage, getProfile);
  reg.route("PATCH", "/admin/hrms/staff/{id}", manage, updateProfile);
}

}  // namespace hr

}  // namespace tolvaro
