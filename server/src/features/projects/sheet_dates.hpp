// Dates of spreadsheet cells as the projects' sales, call-center and category imports read them. The web
// app holds the same reading (web/features/projects/sheetDates.ts); both are checked against one table of
// cases (web/features/projects/sheetDates.cases.json).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace tolvaro::projects {

// The calendar date "YYYY-MM-DD" of a cell, or "" when it holds none:
//   1. an empty cell (null or blank text) gives "";
//   2. a number is a day serial: that many days after 1899-12-30, the fraction (time of day) dropped;
//   3. text is trimmed; "YYYY-MM-DD" stays as it is, "M/D/YYYY" (one or two digits) is month first;
//   4. "12 Jun", "12 June 2026", "Jun 12", "Jun 12, 2026": a day and a month named by at least three
//      letters whose first three name it (any case), with its year or else `defaultYear`; with no year
//      and no default year (0) it falls through;
//   5. the general reading: "YYYY-MM-DD" followed by a time ("T…" or " …"), kept as the written calendar
//      date whatever the zone, and "YYYY/M/D".
// Anything else, and any date that is not in the calendar (2026-02-30), gives "".
std::string readSheetDate(const nlohmann::json& cell, int defaultYear);

// The year of a "YYYY-MM-DD" date, 0 for anything else.
int yearOf(const std::string& date);

}  // namespace tolvaro::projects
