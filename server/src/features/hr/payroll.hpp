// Payroll: pay worked out from the stored attendance, leave, claims, fines and advances of each employee.
#pragma once
#include "features/registry.hpp"

namespace tolvaro::hr {

void registerPayroll(Registry& reg);  // payroll.cpp: /admin/payroll/*
void seedPayroll(SeedContext& s);     // payroll.cpp: the paid run of the month before last

}  // namespace tolvaro::hr
