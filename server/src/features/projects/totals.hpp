// A set of projects' income, cost, profit and company earning over a period, in US dollars, worked out
// with a fixed number of queries however many projects and entries there are.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "features/projects/projects.hpp"

namespace tolvaro::projects {

// Calendar dates "YYYY-MM-DD", both included; an empty end is open.
struct Period {
  std::string startDate, endDate;
};

// The period of the query keys startDate and endDate: 422 when either is given and not a date.
Period readPeriod(const std::string& startDate, const std::string& endDate);

struct Totals {
  double totalIncome = 0, totalExpense = 0, profit = 0, companyEarning = 0;
  double milestoneIncome = 0;  // the completed milestones of a milestone project, counted in income or not
};

// Totals of the given projects of the business, by project id:
//   income  = entry income by the category's entry table (sales incomes, call-center entries with an
//             amount, category entries, or none) + the completed milestones when `milestones` and the
//             project is a milestone project + the project amount of a fixed-income project;
//   expense = the expenses + every sales income's line cost at today's rate of its currency;
// entries count when their date lies in the period; milestones and the project amount whatever the
// period. A start after the end is an empty period: every total 0.
std::map<std::string, Totals> projectTotals(store::Connection& db, const std::string& businessId,
                                            const std::vector<ProjectRow>& projects,
                                            const Period& period, bool milestones);

}  // namespace tolvaro::projects
