// The local spreadsheet folders (see sheet_provider.hpp).
#include "features/imports/sheet_provider.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tolvaro::imports {

namespace fs = std::filesystem;

namespace {

// A short id that depends on the name only (FNV-1a, 64 bits).
std::string idOf(const std::string& kind, const std::string& name) {
  // The kind goes into the hash, so a spreadsheet and a tab of the same name get different ids.
  // Changing the constants or the hashed text changes every id handed out before.
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char ch : kind + '\n' + name) {
    h ^= ch;
    h *= 1099511628211ULL;
  }
  // Sixteen hex digits and the closing null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Folder or file names directly inside a folder, sorted; dot names are left out.
std::vector<std::string> entries(const fs::path& dir, bool folders) {
  std::vector<std::string> out;
  std::error_code ec;
  // A missing folder, or a path that is no folder, gives an empty list instead of an exception.
  if (!fs::is_directory(dir, ec)) return out;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (folders ? e.is_directory(ec) : e.is_regular_file(ec)) out.push_back(name);
  }
  // The file system promises no order, and tabText takes the first title when none is named.
  std::sort(out.begin(), out.end());
  return out;
}

// The account must equal a listed folder name before it joins a path, so "../x" finds nothing. An
// id cannot be turned back into a name, so each folder's id is computed and compared.
std::optional<fs::path> spreadsheetDir(const fs::path& root, const std::string& account, const std::string& id) {
  auto names = entries(root, true);
  if (std::find(names.begin(), names.end(), account) == names.end()) return std::nullopt;
  for (const auto& name : entries(root / account, true))
    if (idOf("spreadsheet", account + "/" + name) == id) return root / account / name;
  return std::nullopt;
}

std::vector<std::string> tabTitles(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& file : entries(dir, false)) {
    // "Stock.csv" gives the title "Stock". The ending is matched in lower case only.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".csv") == 0) out.push_back(file.substr(0, file.size() - 4));
  }
  return out;
}

}  // namespace

std::vector<std::string> LocalSheetProvider::accounts() const { return entries(root_, true); }

std::vector<SheetFile> LocalSheetProvider::spreadsheets(const std::string& account) const {
  std::vector<SheetFile> out;
  auto names = accounts();
  if (std::find(names.begin(), names.end(), account) == names.end()) return out;
  // The hashed text must stay the same as in spreadsheetDir, or the ids listed here would find no
  // folder.
  for (const auto& name : entries(fs::path(root_) / account, true))
    out.push_back({idOf("spreadsheet", account + "/" + name), name});
  return out;
}

std::optional<std::vector<SheetTab>> LocalSheetProvider::tabs(const std::string& account,
                                                              const std::string& spreadsheetId) const {
  auto dir = spreadsheetDir(root_, account, spreadsheetId);
  // nullopt means an unknown spreadsheet; one without tabs gives an empty list.
  if (!dir) return std::nullopt;
  std::vector<SheetTab> out;
  for (const auto& title : tabTitles(*dir)) out.push_back({idOf("tab", spreadsheetId + "/" + title), title});
  return out;
}

std::optional<std::string> LocalSheetProvider::tabText(const std::string& account, const std::string& spreadsheetId,
                                                       const std::string& tab) const {
  auto dir = spreadsheetDir(root_, account, spreadsheetId);
  if (!dir) return std::nullopt;
  auto titles = tabTitles(*dir);
  // This is compared with titles, not with the ids that tabs hands out; an empty text picks the
  // first title in sorted order.
  std::string title = tab;
  if (title.empty()) {
    if (titles.empty()) return std::string();
    title = titles.front();
  }
  // Only a title of the listing names a file: the request's text never becomes a path by itself.
  if (std::find(titles.begin(), titles.end(), title) == titles.end()) return std::nullopt;
  // Binary mode leaves line ends as they are; parseCsv handles each kind itself.
  std::ifstream in(*dir / (title + ".csv"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<SheetRows> LocalSheetProvider::rows(const std::string& account, const std::string& spreadsheetId,
                                                  const std::string& tab) const {
  auto text = tabText(account, spreadsheetId, tab);
  if (!text) return std::nullopt;
  return parseCsv(*text);
}

NumberConvention LocalSheetProvider::numberConvention(const std::string& account, const std::string& spreadsheetId,
                                                      const std::string& tab) const {
  auto text = tabText(account, spreadsheetId, tab);
  // parseCsv chooses its separator with the same function, so the number convention and the cell
  // split agree.
  return text ? csvConvention(*text) : NumberConvention::Point;
}

SheetRows parseCsv(const std::string& text) {
  SheetRows rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, any = false;
  size_t i = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;  // byte order mark
  const char separator = csvConvention(std::string_view(text).substr(i)) == NumberConvention::Comma ? ';' : ',';
  auto endCell = [&] {
    row.push_back(std::move(cell));
    // A moved-from string has no defined content, so it is cleared before the next cell.
    cell.clear();
  };
  auto endRow = [&] {
    endCell();
    bool blank = std::all_of(row.begin(), row.end(), [](const std::string& c) { return c.empty(); });
    // Drops an empty line, yet keeps a line such as ",," as three empty cells. Later rows move up,
    // so an index here is not always a line number.
    if (!(row.size() == 1 && blank)) rows.push_back(std::move(row));
    row.clear();
    any = false;
  };
  for (; i < text.size(); ++i) {
    char ch = text[i];
    if (quoted) {
      if (ch == '"') {
        // Inside quotes, two quotes stand for one; separators and line breaks are plain text
        // there.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          cell += '"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        cell += ch;
      }
      continue;
    }
    any = true;
    // A quote opens a quoted cell only at its start, so 5" pipe keeps its quote as text.
    if (ch == '"' && cell.empty()) quoted = true;
    else if (ch == separator) endCell();
    else if (ch == '\n') endRow();
    else if (ch == '\r') {
      // CR LF ends one row, not two; a lone CR ends a row as well.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else cell += ch;
  }
  // Stores a last line that has no line break; after a final line break all three are empty and no
  // extra row appears.
  if (any || !cell.empty() || !row.empty()) endRow();
  return rows;
}

std::string csvLine(const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) out += ',';
    const std::string& c = cells[i];
    // Only cells holding a comma, quote or line break are quoted, with inner quotes doubled: a"b
    // is written as "a""b". The caller adds the line end.
    if (c.find_first_of(",\"\r\n") == std::string::npos) {
      out += c;
      continue;
    }
    out += '"';
    for (char ch : c) {
      if (ch == '"') out += '"';
      out += ch;
    }
    out += '"';
  }
  return out;
}

}  // namespace tolvaro::imports
