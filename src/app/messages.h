#pragma once
#include <string>
#include <utility>
#include <vector>

#include "compare/stored_rows.h"
#include "platform/codepage.h"
#include "platform/file_error.h"
#include "platform/message_text.h"
#include "platform/ui_language.h"

namespace pelsora {

// The texts (UTF-8) that the workbench shows and the command-line tool prints: one set for both.
// Texts of one lower module stay with it (config/config_db.h, compare/compare_command.cpp,
// platform/messages.h for those that several file layers share).

inline constexpr const char* kStatusNewConfigPanesKept =
    TR_FORM("Engine", "新配置：窗格仍显示原来的文件，请选择比较文件");
inline constexpr const char* kMsgOpenFileFailed =
    TR_FORM("Engine", "打开文件错误！");  // followed by the file name
inline constexpr const char* kMsgFile1NotSet = TR_FORM("Engine", "比较文件没有设置，请先设置比较文件！");
inline constexpr const char* kDatabaseFileName = "Pelsora.con";
inline constexpr const char* kTemplateFileName = "baseset.con";
inline constexpr const char* kSettingsFileFilter = "比较配置文件|*.cong";
inline constexpr const char* kOpenDialogTitle = TR_FORM("Engine", "打开文件");  // the open file dialog
inline constexpr const char* kSaveDialogTitle = TR_FORM("Engine", "保存文件");  // the save file dialog
inline constexpr const char* kReportDialogTitle = TR_FORM("Engine", "导出差异报告");
inline constexpr const char* kReportFilter = "网页文件|*.html|CSV文件|*.csv|JSON文件|*.json";
// The status bar's place among the differences: "差异 3 / 17".
inline constexpr const char* kStatusDifferenceAt = TR_FORM("Engine", "差异 %1 / %2");
// Two parts of a line, one after the other ("差异单元格 4，用时 0.25 秒").
inline TText CommaJoined(const TText& first, const TText& second) {
    return first.Empty() ? second : TText(TR_FORM("Engine", "%1，%2"), {first, second});
}
inline constexpr const char* kMsgNoRun = TR_FORM("Engine", "还没有比较结果，请先进行比较！");
inline constexpr const char* kAskFindText = TR_FORM("Engine", "查找内容：");
// The text searched for is said as it was typed, in every language.
inline TText NotFoundText(const std::string& text) {
    return TText(TR_FORM("Engine", "窗格中找不到“%1”。"), {text});
}
inline std::string NotFoundMessage(const std::string& text) {
    return NotFoundText(text).Chinese();
}
// "另存为新配置" asks for the new configuration's name.
inline constexpr const char* kAskConfigName = TR_FORM("Engine", "新配置的名称：");
// Settings commands that cannot act say why.
inline constexpr const char* kMsgPairRowsKeyedOnly =
    TR_FORM("Engine", "比较行只用于列式比较：请先在“处理方式”右边选择“列式比较”，再增加比较行。");
inline constexpr const char* kMsgChoosePairRow =
    TR_FORM("Engine", "请先在设置表中点选一行比较行（第13行起）；还没有比较行时，先用“增加比较行”增加一行。");
inline constexpr const char* kMsgNoMode =
    TR_FORM("Engine", "请先在“处理方式”右边选择“列式比较”或“区域比较”，再保存配置。");
// "采用对方的值" says why the current cell has no value of the other file to take.
inline constexpr const char* kMsgNotACompareColumn =
    TR_FORM("Engine", "当前单元格不在比较的列中，没有对方的值可采用。");
inline constexpr const char* kMsgNoPartnerRow = TR_FORM("Engine", "当前行在对方文件中没有对应的行。");
inline constexpr const char* kMsgSeveralPartners =
    TR_FORM("Engine", "当前单元格在对方文件中有多个对应的单元格，无法确定采用哪一个。");
inline constexpr const char* kMsgPartnerRowsMoved =
    TR_FORM("Engine", "比较之后窗格的行已增删，找不到对应的单元格，请重新比较。");
inline constexpr const char* kUndoAdopt = TR_FORM("Engine", "撤销采用对方的值");
inline constexpr const char* kUndoPaste = TR_FORM("Engine", "撤销粘贴");
// "去除无色行" found every compared row marked.
inline constexpr const char* kMsgNoUnmarkedRows =
    TR_FORM("Engine", "没有无色行可去除：比较范围内的行都带有标示颜色。");
// The file dialogs of "快速比较" say which file they want.
inline constexpr const char* kQuickDialogTitle1 = TR_FORM("Engine", "快速比较：选择文件1（比较文件）");
inline constexpr const char* kQuickDialogTitle2 = TR_FORM("Engine", "快速比较：选择文件2（对照数据）");
// "只显示差异行" in a pane without a marked row.
inline constexpr const char* kMsgNoDifferenceRows = TR_FORM("Engine", "窗格中没有标示差异的行。");
// A file of the recent files list that is no longer there.
inline TText RecentFileMissingMessage(const std::string& path) {
    return TText(TR_FORM("Engine", "文件已不存在：%1\n已从最近打开的文件中移除。"), {path});
}

// Questions before work is lost, and their answers in button order.
inline constexpr const char* kAskCompareAgain =
    TR_FORM("Engine",
            "窗格已被上次比较或去除行改变，再次比较会把比较结果叠加到已改变的内容上。\n"
            "重新打开两个文件再比较，还是按窗格现在的内容比较？");
inline constexpr const char* kAnswerReopenAndCompare = TR_FORM("Engine", "重新打开并比较");
inline constexpr const char* kAnswerCompareAsIs = TR_FORM("Engine", "按当前内容比较");
// Region comparison takes file 1's region size at file 2's top-left cell: regions given in full whose
// sizes differ are told before the run. Rows of aligned regions may differ in number, their columns
// not. The window asks; the command-line tool goes on and prints the note, the same words on one line.
// The question and the note name the remedy for rows or columns inserted or deleted in one file: the
// alignment that pairs them by content ("行对齐") or by title ("列对齐").
struct TRegionSizesQuestion {
    TText Question;    // empty: the sizes agree
    std::string Note;  // the sentences on one line, in Chinese
    // Note's sentences, each a text of its own for a translation: the facts, the rule, the remedies.
    std::vector<TText> NoteSentences;
};
inline constexpr const char* kRegionRowsRemedy =
    TR_FORM("Engine", "如果文件2插入或删除了行，请选中“行对齐”：按内容配对两个区域的行。");
inline constexpr const char* kRegionColumnsRemedy =
    TR_FORM("Engine", "如果文件2插入或删除了列，请选中“列对齐”：按标题配对两个区域的列。");
inline constexpr const char* kAskCompareOn = TR_FORM("Engine", "是否继续比较？");
inline TRegionSizesQuestion RegionSizesSentences(std::vector<TText> sentences) {
    TRegionSizesQuestion q;
    std::vector<TTextPart> lines;
    for (const TText& sentence : sentences) {
        lines.emplace_back(sentence);
        q.Note += sentence.Chinese();
    }
    lines.emplace_back(TText(kAskCompareOn));
    q.Question = TText::Lines(std::move(lines));
    q.NoteSentences = std::move(sentences);
    return q;
}
inline TRegionSizesQuestion RegionSizesQuestion(int rows1, int cols1, int rows2, int cols2,
                                                bool columnsAligned = false) {
    std::vector<TText> sentences = {
        TText(TR_FORM("Engine", "两个比较区域大小不同：文件1为 %1 行 × %2 列，文件2为 %3 行 × %4 列。"),
              {rows1, cols1, rows2, cols2}),
        TText(TR_FORM(
            "Engine",
            "比较按文件1区域的大小进行，从文件2区域的左上角起取同样大小：文件2区域多出的行、列不比较，"
            "缺少的部分与区域之外的单元格比较。"))};
    if (rows1 != rows2)
        sentences.emplace_back(kRegionRowsRemedy);
    if (cols1 != cols2 && !columnsAligned)
        sentences.emplace_back(kRegionColumnsRemedy);
    return RegionSizesSentences(std::move(sentences));
}
inline TRegionSizesQuestion AlignedRegionColumnsQuestion(int cols1, int cols2) {
    return RegionSizesSentences(
        {TText(TR_FORM("Engine", "两个比较区域列数不同：文件1为 %1 列，文件2为 %2 列。"), {cols1, cols2}),
         TText(
             TR_FORM("Engine",
                     "比较按文件1区域的列数进行：文件2区域多出的列不比较，缺少的列与区域之外的单元格比较。")),
         TText(kRegionColumnsRemedy)});
}
inline std::string AskRegionSizesMessage(int rows1, int cols1, int rows2, int cols2) {
    return RegionSizesQuestion(rows1, cols1, rows2, cols2).Question.Chinese();
}
inline std::string AskAlignedRegionColumnsMessage(int cols1, int cols2) {
    return AlignedRegionColumnsQuestion(cols1, cols2).Question.Chinese();
}
// A fixed end row that stops short of the file's data (a stored configuration on a longer file of a new
// month): told before the run. The window asks whether to compare all rows or only those set; the
// command-line tool goes on as the configuration says and prints the note on one line.
struct TShortRowsQuestion {
    TText Question;
    std::string Note;  // the sentences on one line, in Chinese
    // Note's sentences, each a text of its own for a translation: one fact per file, then the rule.
    std::vector<TText> NoteSentences;
    TText AnswerAsSet;  // "只比较到第 21 行", or "只比较设置的行" when the files stop at different rows
};
inline constexpr const char* kShortRowsAsSet = TR_FORM("Engine", "按配置只比较设置的行。");
inline TShortRowsQuestion ShortRowsQuestion(const std::vector<TShortRange>& files) {
    TShortRowsQuestion q;
    bool sameRow = true;
    std::vector<TTextPart> lines;
    for (const TShortRange& f : files) {
        const TText fact(f.File == 1 ? TR_FORM("Engine", "文件1的数据到第 %1 行，设置只比较到第 %2 行。")
                                     : TR_FORM("Engine", "文件2的数据到第 %1 行，设置只比较到第 %2 行。"),
                         {f.DataRow, f.LastRow});
        lines.emplace_back(fact);
        q.NoteSentences.push_back(fact);
        sameRow = sameRow && f.LastRow == files.front().LastRow;
    }
    lines.emplace_back(TText(TR_FORM("Engine", "是否比较到数据的最后一行？")));
    q.Question = TText::Lines(std::move(lines));
    q.NoteSentences.emplace_back(kShortRowsAsSet);
    for (const TText& sentence : q.NoteSentences)
        q.Note += sentence.Chinese();
    q.AnswerAsSet = sameRow && !files.empty()
                        ? TText(TR_FORM("Engine", "只比较到第 %1 行"), {files.front().LastRow})
                        : TText(TR_FORM("Engine", "只比较设置的行"));
    return q;
}
inline constexpr const char* kAnswerCompareAllRows = TR_FORM("Engine", "全部比较");
inline constexpr const char* kAnswerCompareAnyway = TR_FORM("Engine", "继续比较");
inline constexpr const char* kAnswerCancel = TR_FORM("Engine", "取消");
inline constexpr const char* kAnswerSave = TR_FORM("Engine", "保存");
inline constexpr const char* kAnswerDiscard = TR_FORM("Engine", "不保存");
inline constexpr const char* kAskSavePane1 =
    TR_FORM("Engine", "比较文件（文件1）窗格的内容已改变，尚未另存。是否另存文件？");
inline constexpr const char* kAskSavePane2 =
    TR_FORM("Engine", "对照数据（文件2）窗格的内容已改变，尚未另存。是否另存文件？");
// "另存文件" of a pane opened from delimited text to a name of the same kind, whose format is not what we
// write by default: its own format, or UTF-8 with a BOM.
// The delimiters are named by texts of their own ("逗号").
inline TText AskCsvFormatMessage(const std::string& encoding, const TText& delimiter,
                                 const TText& defaultDelimiter) {
    return TText(TR_FORM("Engine",
                         "原文件为 %1 编码、%2分隔。\n按原文件的格式保存，还是存为 UTF-8 (带 BOM)、%3分隔？"),
                 {encoding, delimiter, defaultDelimiter});
}
inline constexpr const char* kAnswerKeepCsvFormat = TR_FORM("Engine", "按原格式");
inline constexpr const char* kAnswerUtf8Csv = TR_FORM("Engine", "UTF-8 (带 BOM)");
// "去除有色行" / "去除无色行" delete rows of the pane's row range (settings rows 4 and 5).
inline TText AskPruneRowsMessage(bool file1, bool marked) {
    return TText(
        TR_FORM("Engine", "将从%1窗格的比较行范围中删除所有%2的行（可用“撤销”恢复）。是否删除？"),
        {TText(file1 ? TR_FORM("Engine", "比较文件（文件1）") : TR_FORM("Engine", "对照数据（文件2）")),
         TText(marked ? TR_FORM("Engine", "带标示颜色") : TR_FORM("Engine", "不带标示颜色"))});
}
inline constexpr const char* kAnswerDeleteRows = TR_FORM("Engine", "删除");
inline constexpr const char* kAskSaveConfig = TR_FORM("Engine", "当前配置已改变，尚未保存。是否保存配置？");
// A set-up edited into the settings sheet without a configuration ("增加比较配置"), asked at closing.
inline constexpr const char* kAskKeepSetup =
    TR_FORM("Engine", "设置表中的比较设置还没有保存为比较配置，关闭后将丢失。是否保存为新的比较配置？");
// "确定" of 比较选项 changed what counts as the same while a run's marks are shown.
inline constexpr const char* kAskCompareWithNewOptions =
    TR_FORM("Engine", "比较选项已改变，窗格中的标示还是按原来的选项比较的结果。是否现在重新比较？");
inline constexpr const char* kAnswerCompareAgain = TR_FORM("Engine", "重新比较");
inline constexpr const char* kAnswerNotNow = TR_FORM("Engine", "暂不比较");
// The undo menu item's caption after a comparison or a pruning.
inline constexpr const char* kUndoCompare = TR_FORM("Engine", "撤销比较");
inline constexpr const char* kUndoPrune = TR_FORM("Engine", "撤销去除行");
// The settings template was missing or damaged and the sheet was built from the program's own layout.
inline constexpr const char* kMsgTemplateRebuilt =
    TR_FORM("Engine", "设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表");
// Said in the status bar when a locked settings cell is typed into.
inline constexpr const char* kStatusLockedCell =
    TR_FORM("Engine", "此单元格不能直接输入：请在文件1或文件2窗格上点击右键菜单设置");

// The last part of a path: the file name that messages name.
inline std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Said in the status bar once a pane is saved, until the pane holds another file.
inline TText SavedStatusMessage(const std::string& path) {
    return TText(TR_FORM("Engine", "已保存：%1"), {FileNamePart(path)});
}
// "另存文件" to delimited text of a pane with difference marks: the text keeps no colours.
inline constexpr const char* kAskTextDropsMarks = TR_FORM(
    "Engine",
    "文本文件（CSV）不保存颜色：窗格中的差异标示不会存入文件。要保留标示，请取消后另存为 .xlsx 或 .xls。"
    "仍存为不含标示的文本文件吗？");
inline constexpr const char* kAnswerSaveWithoutMarks = TR_FORM("Engine", "存为不含标示的文件");

// The report's file as the export dialog suggests it: beside file 1, named after it ("一月_差异报告.html");
// "差异报告.html" when file 1 has no name. The word is the program's language's
// ("一月_difference_report.html").
inline std::string SuggestedReportName(const std::string& file1) {
    const std::string report = SaidInUi(TR_FORM("Engine", "差异报告.html"));
    const std::string name = FileNamePart(file1);
    if (name.empty())
        return report;
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return file1.substr(0, file1.size() - name.size()) + stem + "_" + report;
}
inline TText ReportWrittenMessage(const std::string& file) {
    return TText(TR_FORM("Engine", "差异报告已保存到：%1"), {file});
}

// "打开文件错误！" and the file name: a workbook that a pane could not open.
inline std::string OpenFileFailedMessage(const std::string& file) {
    return kMsgOpenFileFailed + file;
}
// The same line, then why the file could not be opened: what a pane and pelsora-cli say of a failed
// open.
inline TText OpenFileFailedText(const std::string& file, const std::exception& error) {
    return TText::Lines({TText(TR_FORM("Engine", "打开文件错误！%1"), {file}), OpenFailureReasonText(error)});
}

// The configuration database is missing ("系统文件Pelsora.con不存在！" at start-up) or is no database.
inline TText DatabaseMissingMessage(const std::string& path) {
    return TText(TR_FORM("Engine", "系统文件%1不存在！"), {FileNamePart(path)});
}
inline TText DatabaseDamagedMessage(const std::string& path) {
    return TText(TR_FORM("Engine", "系统文件%1存在错误！"), {FileNamePart(path)});
}

// The name of the one worksheet that saving a pane writes: "文件变更" and the sheet number.
inline std::u16string SavedSheetName(int sheet) {
    return u"文件变更" + Utf8ToUtf16(std::to_string(sheet));
}

}  // namespace pelsora
