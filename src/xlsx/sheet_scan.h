#pragma once
// Rows of a sheet and items of the shared-string table read straight from their bytes, for the forms
// writers put them in, without an XML parser's events in between: they are most of a large workbook's
// bytes.
#include <string_view>
#include <vector>

#include "grid/cell_text.h"

namespace pelsora {

class TSheetRowsParser;

// Reads a run of whole rows (a fragment of a sheet's sheetData) into parser's items, as the events of
// parsing the same run would make them; false, maybe after some items were added, for a run that is
// not of the plain form it knows, which a parser then reads from the start with a fresh parser.
//
// Taken are: rows (<row>, empty or holding cells) with white space (space, TAB, LF) between them;
// cells (<c>, empty, or holding with white space around it one <v>, or one inline string of one run,
// <is><t>...</t></is>); names of ASCII letters, digits, '_', '-' and '.' (an attribute may have a
// prefix other than xmlns; no element has one); attributes spaced by blanks, with '=' and no space
// around it, quoted, their values of bytes from 0x20 to 0x7F without '<' and '&', shorter than 1 MB,
// no two with the same local name, at most 64; values (<v>) of bytes from 0x20 to 0x7F without '<',
// '&' and ']', inline text of those, TAB, LF and UTF-8 of characters XML allows. So references, CR,
// comments, CDATA sections, formulas, rich or phonetic inline runs and every other element are left
// to the parsers.
bool ScanSheetRows(std::string_view bytes, TSheetRowsParser& parser);

// Reads a run of whole items of the shared-string table (a fragment of its sst) into out, each as its
// events would make it; false, maybe after some strings were added, for a run not of the plain form,
// which a parser then reads from the start.
//
// Taken are items of one text, <si><t>...</t></si>, or of runs of text, <si><r><rPr>...</rPr><t>...</t></r>
// ...</si>, with white space between items; a <t> maybe with xml:space="preserve" or empty as <t/>,
// its text of the bytes a cell's inline text is taken of (see above); a run's properties empty elements
// of names of ASCII letters, with attributes of such names, none twice, after one blank each, quoted
// with '"', their values as above.
bool ScanSharedStrings(std::string_view bytes, std::vector<TZcText>& out);

}  // namespace pelsora
