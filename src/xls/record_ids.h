#pragma once
#include <cstdint>

#include "platform/messages.h"

namespace pelsora {

// BIFF8 record ids that the reader understands or the writer emits.
constexpr uint16_t kRecInteger = 0x0002;  // BIFF2 cell; still met in files of old converters
constexpr uint16_t kRecFormula = 0x0006;
constexpr uint16_t kRecFormulaBiff3 = 0x0206;  // read as FORMULA (see TXlsReader::PeekHeader)
constexpr uint16_t kRecFormulaBiff4 = 0x0406;
constexpr uint16_t kRecEof = 0x000A;
constexpr uint16_t kRecCalcCount = 0x000C;
constexpr uint16_t kRecCalcMode = 0x000D;
constexpr uint16_t kRecRefMode = 0x000F;
constexpr uint16_t kRecDelta = 0x0010;
constexpr uint16_t kRecIteration = 0x0011;
constexpr uint16_t kRecProtect = 0x0012;
constexpr uint16_t kRecExternSheet = 0x0017;
constexpr uint16_t kRecSelection = 0x001D;
constexpr uint16_t kRecPrintHeaders = 0x002A;
constexpr uint16_t kRecPrintGridLines = 0x002B;
constexpr uint16_t kRecDateMode =
    0x0022;  // 1: serial 0 is 1 January 1904 (files from old Macintosh versions)
constexpr uint16_t kRecFilePass = 0x002F;  // the rest of the stream is encrypted
constexpr uint16_t kRecFont = 0x0031;
constexpr uint16_t kRecContinue = 0x003C;  // carries on the body of the record before it
constexpr uint16_t kRecWindow1 = 0x003D;
constexpr uint16_t kRecPane = 0x0041;
constexpr uint16_t kRecCodepage = 0x0042;
constexpr uint16_t kRecDefColWidth = 0x0055;
constexpr uint16_t kRecSaveRecalc = 0x005F;
constexpr uint16_t kRecColInfo = 0x007D;
constexpr uint16_t kRecGuts = 0x0080;
constexpr uint16_t kRecWsBool = 0x0081;
constexpr uint16_t kWsBoolDialog = 0x0010;  // WSBOOL: the worksheet substream is a dialog sheet
constexpr uint16_t kRecGridSet = 0x0082;
constexpr uint16_t kRecBoundSheet = 0x0085;
constexpr uint16_t kRecPalette = 0x0092;
constexpr uint16_t kRecStandardWidth = 0x0099;
constexpr uint16_t kRecMulRk = 0x00BD;
constexpr uint16_t kRecMulBlank = 0x00BE;
constexpr uint16_t kRecMms = 0x00C1;
constexpr uint16_t kRecDbCell = 0x00D7;
constexpr uint16_t kRecXf = 0x00E0;
constexpr uint16_t kRecInterfaceHdr = 0x00E1;
constexpr uint16_t kRecInterfaceEnd = 0x00E2;
constexpr uint16_t kRecMergedCells = 0x00E5;
constexpr uint16_t kRecPhonetic = 0x00EF;
constexpr uint16_t kRecSst = 0x00FC;
constexpr uint16_t kRecLabelSst = 0x00FD;
constexpr uint16_t kRecExtSst = 0x00FF;
constexpr uint16_t kRecSupBook = 0x01AE;
constexpr uint16_t kRecDimensions = 0x0200;
constexpr uint16_t kRecBlank = 0x0201;
constexpr uint16_t kRecBoolErr = 0x0205;  // a boolean or an error constant
constexpr uint16_t kRecNumber = 0x0203;
constexpr uint16_t kRecLabel = 0x0204;
constexpr uint16_t kRecString = 0x0207;  // follows a FORMULA whose cached result is text
constexpr uint16_t kRecRow = 0x0208;
constexpr uint16_t kRecIndex = 0x020B;
constexpr uint16_t kRecDefaultRowHeight = 0x0225;
constexpr uint16_t kRecTable = 0x0236;  // follows the FORMULA of a data table's first cell
constexpr uint16_t kRecWindow2 = 0x023E;
constexpr uint16_t kRecArray = 0x0221;  // array formula; its first cell's FORMULA comes right before it
constexpr uint16_t kRecRk = 0x027E;
constexpr uint16_t kRecStyle = 0x0293;
constexpr uint16_t kRecFormat = 0x041E;
constexpr uint16_t kRecShrFmla = 0x04BC;
constexpr uint16_t kRecBof = 0x0809;

// The CODEPAGE of a workbook whose texts are Unicode (what Excel 97 and later write): compressed
// characters are then code points up to U+00FF.
constexpr uint16_t kCodepageUnicode = 1200;

// BOF substream types.
constexpr uint16_t kBofGlobals = 0x0005;
constexpr uint16_t kBofWorksheet = 0x0010;
constexpr uint16_t kBofChart = 0x0020;
constexpr uint16_t kBofMacro = 0x0040;  // an Excel 4 macro sheet
constexpr uint16_t kBiff8Version = 0x0600;

// BIFF8 sheets have 65 536 rows (the u16 row field holds them all) and 256 columns; a file may still
// claim columns up to 65 535 in its cell records.
constexpr uint32_t kSheetColumns = 256;

// BIFF8 caps a record body at 8224 bytes; longer contents go on in CONTINUE records.
constexpr int32_t kMaxRecordBody = 8224;

// Messages of the record layer.
inline constexpr const char* kMsgReadError = TR_FORM("Engine", "读取记录出错");
inline constexpr const char* kMsgWriteError = TR_FORM("Engine", "写入记录出错");
// FILEPASS: the records after it are encrypted (RC4 or XOR obfuscation with a password).
inline constexpr const char* kMsgEncrypted =
    TR_FORM("Engine", "文件已加密 (设有打开密码)，请先在 Excel 中取消密码后再打开");

}  // namespace pelsora
