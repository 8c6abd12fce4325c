// Cells of synchronised sheets read for their fields: the number table the web app's file imports share,
// codes kept as typed, barcodes a label can draw, and a CSV's decimal convention.
#include <filesystem>
#include <fstream>

#include "features/imports/sheet_cells.hpp"
#include "test_server.hpp"

namespace tolvaro::test {

using imports::NumberConvention;

// The table is found from __FILE__, so the test needs the source tree at the path it was compiled
// from. A null number in a case means the text must be refused; any other number must come back
// from numberFromText.
TEST(SheetCells, NumbersReadAsTheSharedTableSays) {
  const auto table = std::filesystem::path(__FILE__).parent_path() / "../../web/ui/sheetNumbers.cases.json";
  std::ifstream in(table);
  ASSERT_TRUE(in) << table;
  const json cases = json::parse(in);
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    // A convention other than "comma" is read as Point.
    const auto convention = c["convention"] == "comma" ? NumberConvention::Comma : NumberConvention::Point;
    const auto got = imports::numberFromText(c["text"].get<std::string>(), convention);
    if (c["number"].is_null()) {
      EXPECT_FALSE(got.has_value()) << c.dump() << " read as " << got.value_or(0);
    } else {
      ASSERT_TRUE(got.has_value()) << c.dump();
      EXPECT_DOUBLE_EQ(*got, c["number"].get<double>()) << c.dump();
    }
  }
}

TEST(SheetCells, CellsAreReadOrNamedNeverZero) {
  // A blank cell has no value and still is not unreadable, while "abc" carries a problem text:
  // empty and wrong stay apart.
  EXPECT_FALSE(imports::readNumberCell("  ").value);
  EXPECT_FALSE(imports::readNumberCell("  ").unreadable());
  EXPECT_EQ(imports::readNumberCell("abc").problem, "\"abc\" is not a number");
  EXPECT_DOUBLE_EQ(*imports::readNumberCell("3,50", NumberConvention::Comma).value, 3.5);

  // Outer spaces go, leading zeros stay, so the code never passes through a number. SKU-1E5 is
  // kept because the text before its exponent is no number.
  EXPECT_EQ(*imports::readCodeCell(" 0012345678905 ").value, "0012345678905");
  EXPECT_EQ(*imports::readCodeCell("SKU-1E5").value, "SKU-1E5");
  for (const char* lost : {"4.00638E+12", "4,00638E+12", "9.23001e11"}) {
    auto code = imports::readCodeCell(lost);
    EXPECT_FALSE(code.value) << lost;
    EXPECT_NE(code.problem.find("lost its digits to exponent form"), std::string::npos) << lost;
  }

  EXPECT_EQ(imports::barcodeProblem("ABC-123 ~!"), "");
  // rfind with position 0 matches only at the start, so this checks a prefix. The message quotes
  // the whole UTF-8 character, two bytes here and three in the next check.
  EXPECT_EQ(imports::barcodeProblem("CAF\xC3\x89-01").rfind("holds \"\xC3\x89\", which a barcode cannot carry", 0), 0u);
  EXPECT_EQ(imports::barcodeProblem("\xE2\x98\x95-42").rfind("holds \"\xE2\x98\x95\"", 0), 0u);
  EXPECT_EQ(imports::barcodeProblem("A\tB").rfind("holds a control character", 0), 0u);

  // Semicolons between the header cells mean decimal commas; one inside quotes does not count, as
  // the next two texts show.
  EXPECT_EQ(imports::csvConvention("Name;Preis;Kosten\nKaffee;3,50;1,20\n"), NumberConvention::Comma);
  EXPECT_EQ(imports::csvConvention("Name,Price\n\"Tea; green\",1.5\n"), NumberConvention::Point);
  EXPECT_EQ(imports::csvConvention("\"Name; full\",Price,Cost\n"), NumberConvention::Point);
}

}  // namespace tolvaro::test
