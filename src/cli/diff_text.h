#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "compare/run_record.h"
#include "grid/grid.h"

namespace pelsora {

// What `pelsora-cli diff` prints, made from run records (the ones the reports read), for people: per
// sheet pair each changed row with its key and, per changed cell, the column titles and both values
// (old → new, invisible characters shown as the reports show them); each row without a partner with its
// values ("-" only in file 1, "+" only in file 2); the columns without a partner; then the counts. The
// words are Chinese forms said in the program's language (cli/said.h), each form once per record. With
// colour, ANSI escapes: removed red, added green, row headings cyan, file headings bold.
class TDiffPrinter {
  public:
    TDiffPrinter(std::ostream& out, bool color);

    // "--- name1" and "+++ name2".
    void Files(const std::string& name1, const std::string& name2);
    // The sheets of the pair that follows, in a whole-workbook run.
    void SheetPair(const std::string& sheet1, const std::string& sheet2);
    // Every difference of the record, the columns without a partner, and the counts line.
    void Record(const TRunRecord& record);
    // A line as given (a key suggestion, titles without a partner), in the heading's colour.
    void Note(const std::string& text);
    // A sheet pair that could not be compared, and why.
    void NotCompared(const TText& why);
    // Sheets of a whole-workbook run without a partner, in their file's order.
    void SheetsOnlyIn(int file, const std::vector<std::string>& names);
    // The whole-workbook total: pairs, sheets without a partner, differences in all pairs.
    void Total(size_t pairs, size_t sheetsWithoutPartner, const TRunSummary& total);
    // A sheet of a workbook the other side lacks (a file git adds or deletes): every row that holds a
    // text, "+" when added, "-" when removed, and the count.
    void WholeSheet(const std::u16string& name, const TDezeDataGrid& grid, bool added);

  private:
    std::string Paint(const char* code, const std::string& text) const;

    std::ostream& out_;
    bool color_;
};

// Puts args[k] in place of %(k+1) in form, in one pass (a part holding "%1" itself stays as it is).
std::string FillForm(const std::string& form, const std::vector<std::string>& args);

// The cells of a grid row (columns from 1 to the last that holds a text) joined by " | ", each as the
// reports show it (ShowInvisibles), so that a cell never breaks the line; "" for an empty row.
std::string RowLine(const TDezeDataGrid& grid, int row);

}  // namespace pelsora
