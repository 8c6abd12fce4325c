// Payroll: pay worked out from the stored attendance, leave, claims, fines and advances of each employee.
#pragma once
#include <string>

#include "features/registry.hpp"

namespace tolvaro::hr {

// Whether a payslip of the employee covers the day ("YYYY-MM-DD").
bool payslipCovers(store::Connection& db, const std::string& businessId, const std::string& userId,
                   const std::string& date);

void registerPayroll(Registry& reg);  // payroll.cpp: /admin/payroll/*
void seedPayroll(SeedContext& s);     // payroll.cpp: the paid run of the month before last
// Stores the "Paid" run of the month `monthsBack` before the current one for every active employee, as
// if each had come in every working day; those using company transport have that deduction.
void seedPaidMonth(SeedContext& s, int monthsBack, double transportDeduction);

}  // namespace tolvaro::hr
