// Where spreadsheets come from. The server talks to the sheet service only through this interface: the
// linked account, its spreadsheets, a spreadsheet's tabs and a tab's rows.
//
// LocalSheetProvider is the stand-in used here: every account is a folder under the sheets folder
// (Settings::sheetsDir), named by its e-mail; every spreadsheet a folder inside it; every tab a CSV file
// "<tab>.csv" in the spreadsheet's folder, tabs ordered by name. Spreadsheet and tab ids are derived from
// the names, so they stay the same across restarts.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/imports/sheet_cells.hpp"

namespace tolvaro::imports {

struct SheetFile {
  std::string id, name;
};
struct SheetTab {
  std::string id, title;
};
using SheetRows = std::vector<std::vector<std::string>>;

class SheetProvider {
public:
  virtual ~SheetProvider() = default;
  // The accounts a user may link on the consent page.
  virtual std::vector<std::string> accounts() const = 0;
  // The spreadsheets of an account (empty for an unknown account).
  virtual std::vector<SheetFile> spreadsheets(const std::string& account) const = 0;
  // The tabs of a spreadsheet; nullopt when the account has no such spreadsheet.
  virtual std::optional<std::vector<SheetTab>> tabs(const std::string& account, const std::string& spreadsheetId) const = 0;
  // Every row of a tab by its title ("" for the first tab); nullopt when there is no such spreadsheet or tab.
  virtual std::optional<SheetRows> rows(const std::string& account, const std::string& spreadsheetId,
                                        const std::string& tab) const = 0;
  // How a tab writes decimals: a sheet service knows its spreadsheet's locale, a CSV file shows it by its
  // separator. A point unless known otherwise.
  virtual NumberConvention numberConvention(const std::string& account, const std::string& spreadsheetId,
                                            const std::string& tab) const {
    (void)account, (void)spreadsheetId, (void)tab;
    return NumberConvention::Point;
  }
};

class LocalSheetProvider final : public SheetProvider {
public:
  explicit LocalSheetProvider(std::string root) : root_(std::move(root)) {}
  std::vector<std::string> accounts() const override;
  std::vector<SheetFile> spreadsheets(const std::string& account) const override;
  std::optional<std::vector<SheetTab>> tabs(const std::string& account, const std::string& spreadsheetId) const override;
  std::optional<SheetRows> rows(const std::string& account, const std::string& spreadsheetId,
                                const std::string& tab) const override;
  NumberConvention numberConvention(const std::string& account, const std::string& spreadsheetId,
                                    const std::string& tab) const override;

private:
  std::optional<std::string> tabText(const std::string& account, const std::string& spreadsheetId,
                                     const std::string& tab) const;
  std::string root_;
};

// CSV text as rows of cells: quoted cells may hold the separator, quotes ("") and line breaks. The separator
// is a semicolon when the first line holds more of them than commas (as spreadsheets that write decimal
// commas save CSV), else a comma.
SheetRows parseCsv(const std::string& text);
// One row as a CSV line (cells quoted when they need it), without the line break.
std::string csvLine(const std::vector<std::string>& cells);

}  // namespace tolvaro::imports
