// Reading one cell of a synchronised sheet for its field, by the rules the web app's file imports follow
// (web/ui/sheet-cells.ts; both are checked against web/ui/sheetNumbers.cases.json):
//   - numbers written as text: trimmed; one currency sign before or after and a sign in front allowed;
//     spaces, no-break spaces and apostrophes only group thousands; with both "," and "." the one written
//     last is the decimal mark; a mark written more than once groups thousands; a single "," is the
//     decimal mark in a file of decimal commas or when it cannot group thousands ("3,50", "1234,5"), a
//     single "." is the decimal mark except "1.234" in a file of decimal commas; exponent form reads with
//     a decimal point. Anything else cannot be read, and the caller reports it instead of storing 0.
//   - codes (barcodes, SKUs, order numbers): the text as typed; one that a spreadsheet already wrote in
//     exponent form ("4.00638E+12") has lost its digits and is refused.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tolvaro::imports {

// How a sheet writes its decimals: a point (1,234.50) unless it is known to write a comma (1.234,50).
enum class NumberConvention { Point, Comma };

// The number a text stands for; nullopt for an empty text or one that is not a number.
std::optional<double> numberFromText(std::string_view text, NumberConvention convention = NumberConvention::Point);

// A cell read for its field: a value, nothing (an empty cell), or why it cannot be read ("\"abc\" is not
// a number"), to be reported with the field's name and the row.
template <typename T>
struct CellReading {
  std::optional<T> value;
  std::string problem;
  bool unreadable() const { return !problem.empty(); }
};

CellReading<double> readNumberCell(std::string_view text, NumberConvention convention = NumberConvention::Point);
CellReading<std::string> readCodeCell(std::string_view text);

// Why a barcode cannot be printed, or "": labels draw Code 128, which carries printable ASCII only.
std::string barcodeProblem(std::string_view barcode);

// The convention of a CSV text: decimal commas when its first line is separated by semicolons, as the
// spreadsheets of most of Europe save it.
NumberConvention csvConvention(std::string_view text);

}  // namespace tolvaro::imports
