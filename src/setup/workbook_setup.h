#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelsora {

// How every sheet pair of a whole-workbook comparison finds its rows' partners: no key (the used
// ranges compared as regions), a key suggested per pair (建议关键列), or one or two columns named by
// title or letter, the same in both files.
enum class TKeyKind { None, Auto, Columns };

struct TWorkbookKey {
    TKeyKind Kind = TKeyKind::Auto;
    // Columns: the titles or letters as given. A run takes one or two and refuses any other count or an
    // empty name; a stored configuration keeps them as they were given.
    std::vector<std::string> Columns;
    bool operator==(const TWorkbookKey&) const = default;
};

// The key as `dzwjbook.key_columns` stores it: "" none, "auto", else the columns joined by commas
// ("编号", "A,B"). Every text reads as some key and writes back as the same text.
TWorkbookKey ParseWorkbookKey(std::string_view stored);
std::string StoredWorkbookKey(const TWorkbookKey& key);

// What makes a configuration one of whole workbooks: every worksheet of file 1 compared with the one
// of the same name in file 2 (or the one the person paired it with), each pair set up from its title
// row as the one-line compare sets one up.
struct TWorkbookSetup {
    int headerRow = 1;  // the title row of every sheet
    TWorkbookKey key;
    std::vector<std::pair<std::string, std::string>> sheetPairs;  // leftover sheets paired by name
    bool operator==(const TWorkbookSetup&) const = default;
};

}  // namespace pelsora
