// Payroll: pay worked out from the stored attendance, leave, claims, fines and advances of each employee.
#pragma once
#include "features/registry.hpp"

namespace tolvaro::hr {

void registerPayroll(Registry& reg);  // payroll.cpp: /admin/payroll/*
void seedPayroll(SeedContext& s);     // payroll.cpp: the paid run of the month before last
// Stores the "Paid" run of the month `monthsBack` before the current one for every active employee, as
// if each had come in every working day; those using company transport have that deduction.
void seedPaidMonth(SeedContext& s, int monthsBack, double transportDeduction);

}  // namespace tolvaro::hr
