// A project's spreadsheet connection from the projects' side: the fields its column mapping may name, by
// the project's category, and the entry a synchronised row becomes.
//
// Cells are read as the file imports read them: text trimmed, numbers by the sheet's decimal convention,
// dates by readSheetDate (an income date without a year takes today's year, a delivery date its
// income date's year). A row without a readable date or a required amount is no entry (title and header
// rows are passed over so).
#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/imports/sheet_cells.hpp"
#include "features/projects/projects.hpp"

namespace tolvaro::projects {

struct SheetFields {
  EntryKind kind;
  std::vector<std::string> fields;    // top-level keys of the mapping
  std::vector<std::string> required;  // of `fields`
  std::vector<std::string> extra;     // the category's own fields, nested under "extra"
};

// The fields of a project's connection (a category without an entry table takes sales); none for an
// unknown category.
std::optional<SheetFields> sheetFieldsOf(const nlohmann::json& project);

// The category's own entry fields ("extraFields"), each with whether it holds text (else a number).
const std::vector<std::pair<const char*, bool>>& categoryExtraFields(std::string_view category);

// The body addEntry takes for a row's mapped cells (field -> cell text; extra fields by their keys), or
// none when the row is skipped. `today` is the business's "YYYY-MM-DD". Numbers are read by the sheet's
// convention (imports::readNumberCell); a dated row with a number that cannot be read is skipped and each
// such cell named in `problems` ("amount \"abc\" is not a number").
std::optional<nlohmann::json> sheetRowEntry(const SheetFields& fields, const nlohmann::json& project,
                                            const std::map<std::string, std::string>& cells,
                                            const std::map<std::string, std::string>& extra,
                                            const std::string& businessCurrency, const std::string& today,
                                            imports::NumberConvention convention = imports::NumberConvention::Point,
                                            std::vector<std::string>* problems = nullptr);

}  // namespace tolvaro::projects
