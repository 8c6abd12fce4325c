// The pay rates an employee's HR profile gives: what one working day and one working minute of the
// employee are worth. Payroll deducts late minutes, half days and breaks at these rates.
//
//   daily  = baseSalary / (workingDaysPerWeek x 52 / 12)   (the working days of an average month)
//   minute = daily / the shift's minutes
//
// A blank shift start or end is the business's opening or closing time (the employee's branch's own
// setting over the main business's), else 09:00 or 18:00. An end at or before the start runs past
// midnight.
#pragma once
#include <optional>
#include <string>

#include "store/db.hpp"

namespace tolvaro::hr {

struct PayRates {
  double dailyRate = 0;
  double minuteRate = 0;
  int shiftMinutes = 0;
};

// Minutes from start to end ("HH:MM" each); an end at or before the start is on the next day.
int shiftMinutes(const std::string& start, const std::string& end);

PayRates payRates(double baseSalary, int workingDaysPerWeek, const std::string& start, const std::string& end);

// The shift an employee works when their profile leaves a time blank: the business's hours.
struct Shift {
  std::string start, end;
};
Shift defaultShift(store::Connection& db, const std::string& businessId, const std::string& branchId);

// The rates of an employee of the business from their stored profile (base salary 0 and six days a week
// when they have none); nullopt when the business has no such employee.
std::optional<PayRates> employeePayRates(store::Connection& db, const std::string& businessId,
                                         const std::string& userId);

}  // namespace tolvaro::hr
