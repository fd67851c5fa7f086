// The workbench's texts in the window's language. A message given as a value (TText: the readers' and
// writers' errors, the search's "not found") is said form by form, its parts put in as they are. The
// rest the workbench composes in Chinese strings (app/messages.h and the texts next to the code that
// says them); the window translates them at the moment it shows them, through the translator's context
// "Engine": a whole text by its source, a text with parts of its own (file names, counts) by one of the
// forms below. scripts/translations collects
// the whole texts of the message tables for the translation file (a text with "%n" names a count and
// has a form for one and one for more: EngineCountText); the forms are listed here.
#include <QCoreApplication>
#include <QRegularExpression>
#include <vector>

#include "app/qt/translations.h"

namespace pelsora {
namespace {

constexpr const char* kContext = "Engine";

// %1, %2...: the parts the workbench puts into the text, in the order they stand in the Chinese text.
constexpr const char* kForms[] = {
    // Files, databases, reports.
    QT_TRANSLATE_NOOP("Engine", "打开文件错误！%1"),
    QT_TRANSLATE_NOOP("Engine", "系统文件%1不存在！"),
    QT_TRANSLATE_NOOP("Engine", "系统文件%1存在错误！"),
    QT_TRANSLATE_NOOP("Engine", "差异报告已保存到：%1"),
    QT_TRANSLATE_NOOP("Engine", "已保存：%1"),
    QT_TRANSLATE_NOOP("Engine", "文件已不存在：%1"),
    QT_TRANSLATE_NOOP("Engine", "配置文件：%1"),
    QT_TRANSLATE_NOOP("Engine", "配置信息ID:%1"),
    QT_TRANSLATE_NOOP("Engine", "配置信息ID：%1"),
    QT_TRANSLATE_NOOP("Engine", "文件已损坏，无法读取：%1"),
    QT_TRANSLATE_NOOP("Engine", "文件超出了程序的安全限制，拒绝读取：%1"),
    QT_TRANSLATE_NOOP("Engine", "这个文件不是能读取的文本文件：%1"),
    QT_TRANSLATE_NOOP("Engine", "文件超出了表格的范围：%1"),
    QT_TRANSLATE_NOOP("Engine",
                      "这个工作簿的格式不能打开，只能打开 Excel 97-2003 (.xls) 和 .xlsx 工作簿，请先用 Excel "
                      "另存为其中一种格式：%1"),
    QT_TRANSLATE_NOOP("Engine",
                      "设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表，并已重新写入%1。"),
    QT_TRANSLATE_NOOP("Engine",
                      "设置模板baseset.con缺失或无法读取，已按程序内置的布局建立设置表；无法写入%1：%2"),
    // Finding and walking the differences.
    QT_TRANSLATE_NOOP("Engine", "差异 %1 / %2"),
    QT_TRANSLATE_NOOP("Engine", "查找 %1 / %2"),
    QT_TRANSLATE_NOOP("Engine", "Sheet 编号 %1"),
    // The run's counts in the status bar, one part after another.
    QT_TRANSLATE_NOOP("Engine", "差异单元格 %1"),
    QT_TRANSLATE_NOOP("Engine", "无对应 %1 / %2"),
    QT_TRANSLATE_NOOP("Engine", "无对应列 %1 / %2"),
    QT_TRANSLATE_NOOP("Engine", "共 %1 处"),
    QT_TRANSLATE_NOOP("Engine", "用时 %1 秒"),
    // Questions, and the notes pelsora-cli prints instead on one line (the facts and the rule).
    QT_TRANSLATE_NOOP(
        "Engine",
        "两个比较区域大小不同：文件1为 %1 行 × %2 列，文件2为 %3 行 × %4 列。比较按文件1区域的大小进行，"
        "从文件2区域的左上角起取同样大小：文件2区域多出的行、列不比较，缺少的部分与区域之外的单元格比较。"),
    QT_TRANSLATE_NOOP(
        "Engine",
        "两个比较区域列数不同：文件1为 %1 列，文件2为 %2 列。比较按文件1区域的列数进行：文件2区域多出的列"
        "不比较，缺少的列与区域之外的单元格比较。"),
    QT_TRANSLATE_NOOP("Engine", "两个比较区域大小不同：文件1为 %1 行 × %2 列，文件2为 %3 行 × %4 列。"),
    QT_TRANSLATE_NOOP("Engine", "两个比较区域列数不同：文件1为 %1 列，文件2为 %2 列。"),
    QT_TRANSLATE_NOOP("Engine", "%1的数据到第 %2 行，设置只比较到第 %3 行。按配置只比较设置的行。"),
    QT_TRANSLATE_NOOP("Engine", "%1的数据到第 %2 行，设置只比较到第 %3 行。"),
    QT_TRANSLATE_NOOP("Engine", "只比较到第 %1 行"),
    QT_TRANSLATE_NOOP("Engine", "原文件为 %1 编码、%2分隔。"),
    QT_TRANSLATE_NOOP("Engine", "按原文件的格式保存，还是存为 UTF-8 (带 BOM)、%1分隔？"),
    QT_TRANSLATE_NOOP("Engine", "将从%1窗格的比较行范围中删除所有%2的行（可用“撤销”恢复）。是否删除？"),
    QT_TRANSLATE_NOOP("Engine", "按标题配对：%1 对列。"),
    QT_TRANSLATE_NOOP("Engine", "将替换现有的 %1 行比较内容设置。"),
    QT_TRANSLATE_NOOP("Engine", "建议%1。"),
    QT_TRANSLATE_NOOP("Engine", "比较列：%1"),
    QT_TRANSLATE_NOOP("Engine", "%1中没有名为“%2”的工作表"),
    QT_TRANSLATE_NOOP("Engine", "%1中没有标题或列号为“%2”的列"),
    // What a comparison's settings lack, one line each.
    QT_TRANSLATE_NOOP("Engine", "%1行 文件1的列未设置"),
    QT_TRANSLATE_NOOP("Engine", "%1行 文件2的列未设置"),
    QT_TRANSLATE_NOOP("Engine", "%1行 处理方式未设置"),
    // The numbers of the settings sheet that cannot be read.
    QT_TRANSLATE_NOOP("Engine", "%1“%2”不是整数"),
    QT_TRANSLATE_NOOP("Engine", "%1“%2”超过表格的最大列数%3"),
    QT_TRANSLATE_NOOP("Engine", "%1行 %2的列“%3”的列号不是整数"),
    QT_TRANSLATE_NOOP("Engine", "%1行 %2的列“%3”的列号超过表格的最大列数%4"),
    // The quick set-up's key column and the run's summary.
    QT_TRANSLATE_NOOP("Engine", "关键列 文件1 %1 = 文件2 %2：匹配 %3 行，相同单元格 %4，无对应 %5 行"),
    QT_TRANSLATE_NOOP("Engine", "文件1 %1 行，文件2 %2 行"),
    QT_TRANSLATE_NOOP("Engine", "文件1：%1（%2）"),
    QT_TRANSLATE_NOOP("Engine", "文件2：%1（%2）"),
    QT_TRANSLATE_NOOP("Engine", "区域比较（%1）"),
    QT_TRANSLATE_NOOP("Engine", "按数值比较（绝对容差 %1，相对容差 %2）"),
    // Too few rows compared, one half for each file.
    QT_TRANSLATE_NOOP(
        "Engine",
        "注意：%1，%2。请检查设置表中“比较文件比较行”和“对照数据比较行”的起始行与终止行（标题行的"
        "下一行到最后一行）。"),
    QT_TRANSLATE_NOOP("Engine", "%1没有比较任何数据行"),
    QT_TRANSLATE_NOOP("Engine", "%1只比较了 %2 行"),
    // A run of aligned rows that matched almost none.
    QT_TRANSLATE_NOOP("Engine", "行对齐只配上了 %1 行（共 %2 行）：列的位置可能不同，请试试列对齐。"),
    QT_TRANSLATE_NOOP("Engine",
                      "行对齐只配上了 %1 行（共 %2 行）：两个区域的行大多不同，请检查比较区域和比较选项。"),
    // The cells that differ only in writing.
    QT_TRANSLATE_NOOP("Engine", "提示：%1 个差异单元格中有 %2 个只是写法不同，在“比较选项”中可以去除："),
    // A column pair under its option: the pair's title, how its texts differ, the count.
    QT_TRANSLATE_NOOP("Engine", "    %1：%2 %3 个"),
    QT_TRANSLATE_NOOP("Engine", "  %1：%2 个"),
    // The summary's line of a column pair: the files' titles and the count.
    QT_TRANSLATE_NOOP("Engine", "  %1：%2"),
    // The whole-workbook run: its pair list and its summary.
    QT_TRANSLATE_NOOP("Engine", "%1：未比较，%2"),
    QT_TRANSLATE_NOOP("Engine", "%1：未比较"),
    QT_TRANSLATE_NOOP("Engine", "%1：%2 处"),
    QT_TRANSLATE_NOOP("Engine", "%1：差异处数 %2，差异单元格 %3，文件1中无对应 %4 行，文件2中无对应 %5 行"),
    QT_TRANSLATE_NOOP("Engine", "合计：%1 对工作表，差异处数 %2"),
    QT_TRANSLATE_NOOP(
        "Engine",
        "%1：没有标题行（标题行中没有文字标题，或标题又作为数据出现），已按区域逐格比较整个已用范围"),
};

// Forms whose parts are numbers only: their fixed text is too short to tell them from a longer line
// that happens to end the same way.
constexpr const char* kNumberForms[] = {
    QT_TRANSLATE_NOOP("Engine", "%1 秒"),
    QT_TRANSLATE_NOOP("Engine", "%1 处"),
    QT_TRANSLATE_NOOP("Engine", "%1 行"),
};

// The texts that stand inside other texts and are translated there: the halves of the questions
// above, the separators of the status bar's counts.
[[maybe_unused]] constexpr const char* kParts[] = {
    QT_TRANSLATE_NOOP("Engine", "比较文件（文件1）"),
    QT_TRANSLATE_NOOP("Engine", "对照数据（文件2）"),
    QT_TRANSLATE_NOOP("Engine", "带标示颜色"),
    QT_TRANSLATE_NOOP("Engine", "不带标示颜色"),
    QT_TRANSLATE_NOOP("Engine", "文件1"),
    QT_TRANSLATE_NOOP("Engine", "文件2"),
    QT_TRANSLATE_NOOP("Engine", "已从最近打开的文件中移除。"),
    QT_TRANSLATE_NOOP(
        "Engine",
        "比较按文件1区域的大小进行，从文件2区域的左上角起取同样大小：文件2区域多出的行、列不比较，"
        "缺少的部分与区域之外的单元格比较。"),
    QT_TRANSLATE_NOOP("Engine",
                      "比较按文件1区域的列数进行：文件2区域多出的列不比较，缺少的列与区域之外的单元格比较。"),
    QT_TRANSLATE_NOOP("Engine", "是否继续比较？"),
    QT_TRANSLATE_NOOP("Engine", "是否比较到数据的最后一行？"),
    QT_TRANSLATE_NOOP("Engine", "全部比较"),
    QT_TRANSLATE_NOOP("Engine", "只比较设置的行"),
    QT_TRANSLATE_NOOP("Engine", "采用这个关键列吗？"),
    QT_TRANSLATE_NOOP("Engine", "请选择这些比较行的处理方式："),
    QT_TRANSLATE_NOOP("Engine", "现在比较吗？"),
    QT_TRANSLATE_NOOP("Engine", "配置文件"),
    // Captions of the run's summary and their values.
    QT_TRANSLATE_NOOP("Engine", "比较方式"),
    QT_TRANSLATE_NOOP("Engine", "列式比较"),
    QT_TRANSLATE_NOOP("Engine", "区域比较"),
    QT_TRANSLATE_NOOP("Engine", "行对齐"),
    QT_TRANSLATE_NOOP("Engine", "列对齐"),
    QT_TRANSLATE_NOOP("Engine", "行对齐，列对齐"),
    QT_TRANSLATE_NOOP("Engine", "比较选项"),
    QT_TRANSLATE_NOOP("Engine", "文件1比较行数"),
    QT_TRANSLATE_NOOP("Engine", "文件2比较行数"),
    QT_TRANSLATE_NOOP("Engine", "匹配行数"),
    QT_TRANSLATE_NOOP("Engine", "差异处数"),
    QT_TRANSLATE_NOOP("Engine", "有差异的行数"),
    QT_TRANSLATE_NOOP("Engine", "差异单元格数"),
    QT_TRANSLATE_NOOP("Engine", "公式不同的单元格"),
    QT_TRANSLATE_NOOP("Engine", "公式改为常量的单元格"),
    QT_TRANSLATE_NOOP("Engine", "常量改为公式的单元格"),
    QT_TRANSLATE_NOOP("Engine", "文件1中无对应的行"),
    QT_TRANSLATE_NOOP("Engine", "文件2中无对应的行"),
    QT_TRANSLATE_NOOP("Engine", "文件1中无对应的列"),
    QT_TRANSLATE_NOOP("Engine", "文件2中无对应的列"),
    QT_TRANSLATE_NOOP("Engine", "追加到文件1的行"),
    QT_TRANSLATE_NOOP("Engine", "追加到文件2的行"),
    QT_TRANSLATE_NOOP("Engine", "用时"),
    QT_TRANSLATE_NOOP("Engine", "无"),
    // The compare options, in the summary and in the noise hint.
    QT_TRANSLATE_NOOP("Engine", "按数值比较"),
    QT_TRANSLATE_NOOP("Engine", "忽略首尾空白"),
    QT_TRANSLATE_NOOP("Engine", "忽略所有空白"),
    QT_TRANSLATE_NOOP("Engine", "忽略大小写"),
    QT_TRANSLATE_NOOP("Engine", "忽略全角半角"),
    QT_TRANSLATE_NOOP("Engine", "比较公式"),
    // How the texts of a column pair differ, in the noise hint.
    QT_TRANSLATE_NOOP("Engine", "文本与日期"),
    QT_TRANSLATE_NOOP("Engine", "文本与数值"),
    QT_TRANSLATE_NOOP("Engine", "首尾空白"),
    QT_TRANSLATE_NOOP("Engine", "空白"),
    QT_TRANSLATE_NOOP("Engine", "大小写"),
    QT_TRANSLATE_NOOP("Engine", "全角半角"),
    // The names of the numbers of the settings sheet.
    QT_TRANSLATE_NOOP("Engine", "文件1起始行"),
    QT_TRANSLATE_NOOP("Engine", "文件1终止行"),
    QT_TRANSLATE_NOOP("Engine", "文件2起始行"),
    QT_TRANSLATE_NOOP("Engine", "文件2终止行"),
    QT_TRANSLATE_NOOP("Engine", "文件1的起始列"),
    QT_TRANSLATE_NOOP("Engine", "文件1的终止列"),
    QT_TRANSLATE_NOOP("Engine", "文件2的起始列"),
    QT_TRANSLATE_NOOP("Engine", "文件2的终止列"),
    QT_TRANSLATE_NOOP("Engine", "文件1的关键列"),
    QT_TRANSLATE_NOOP("Engine", "文件1的关键列2"),
    QT_TRANSLATE_NOOP("Engine", "文件2的关键列"),
    QT_TRANSLATE_NOOP("Engine", "文件2的关键列2"),
    // Lines of the quick set-up's questions and of the workbook run.
    QT_TRANSLATE_NOOP("Engine", "以下标题没有唯一对应的标题，未配对："),
    QT_TRANSLATE_NOOP("Engine", "关键列不参与配对："),
    QT_TRANSLATE_NOOP("Engine", "与对方关键列同名而未配对："),
    QT_TRANSLATE_NOOP("Engine", "只在文件1中"),
    QT_TRANSLATE_NOOP("Engine", "只在文件2中"),
    QT_TRANSLATE_NOOP("Engine", "只在文件1中的工作表"),
    QT_TRANSLATE_NOOP("Engine", "只在文件2中的工作表"),
    // What a whole-workbook run says of the sheets it cannot compare, and pelsora-cli's name of a
    // one-line compare.
    QT_TRANSLATE_NOOP("Engine", "图表工作表，不可比较"),
    QT_TRANSLATE_NOOP("Engine", "对话框工作表，不可比较"),
    QT_TRANSLATE_NOOP("Engine", "宏表，不可比较"),
    QT_TRANSLATE_NOOP("Engine", "不是工作表 (图表、宏表或对话框工作表)，不可比较"),
    QT_TRANSLATE_NOOP("Engine", "快速比较"),
    // The HTML report's own words (compare/run_report.cpp, through SaidInUi) and its file's name.
    QT_TRANSLATE_NOOP("Engine", "差异报告"),
    QT_TRANSLATE_NOOP("Engine", "差异报告.html"),
    QT_TRANSLATE_NOOP("Engine", "展开全部"),
    QT_TRANSLATE_NOOP("Engine", "上一页"),
    QT_TRANSLATE_NOOP("Engine", "下一页"),
    QT_TRANSLATE_NOOP("Engine", "单元格差异"),
    QT_TRANSLATE_NOOP("Engine", "值不同"),
    QT_TRANSLATE_NOOP("Engine", "公式不同"),
    QT_TRANSLATE_NOOP("Engine", "公式改为常量"),
    QT_TRANSLATE_NOOP("Engine", "常量改为公式"),
    QT_TRANSLATE_NOOP("Engine", "文件1行"),
    QT_TRANSLATE_NOOP("Engine", "文件2行"),
    QT_TRANSLATE_NOOP("Engine", "关键字1"),
    QT_TRANSLATE_NOOP("Engine", "关键字2"),
    QT_TRANSLATE_NOOP("Engine", "文件1: "),
    QT_TRANSLATE_NOOP("Engine", "文件2: "),
    QT_TRANSLATE_NOOP("Engine", "差异"),
    QT_TRANSLATE_NOOP("Engine", "文件1公式"),
    QT_TRANSLATE_NOOP("Engine", "文件2公式"),
    QT_TRANSLATE_NOOP("Engine", "工作表"),
    QT_TRANSLATE_NOOP("Engine", "文件1工作表"),
    QT_TRANSLATE_NOOP("Engine", "文件2工作表"),
    QT_TRANSLATE_NOOP("Engine", "差异单元格"),
    QT_TRANSLATE_NOOP("Engine", "未比较："),
    QT_TRANSLATE_NOOP("Engine", "配置"),
    QT_TRANSLATE_NOOP("Engine", "比较时间"),
    // Brackets around a configuration's ID and the separator of lists ("名称(B)、金额(C)").
    QT_TRANSLATE_NOOP("Engine", "（"),
    QT_TRANSLATE_NOOP("Engine", "）"),
    QT_TRANSLATE_NOOP("Engine", "、"),
    // Between the parts of a line ("差异单元格 3，用时 0.01 秒") and between a caption and its value.
    QT_TRANSLATE_NOOP("Engine", "，"),
    QT_TRANSLATE_NOOP("Engine", "："),
};

struct TForm {
    QString Source;
    QRegularExpression Match;
    std::vector<int> Numbers;  // the placeholder of each captured part
};

const std::vector<TForm>& Forms() {
    static const std::vector<TForm> forms = [] {
        std::vector<TForm> list;
        static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
        auto add = [&](const char* form, const QString& part) {
            TForm f;
            f.Source = QString::fromUtf8(form);
            QString pattern;
            qsizetype at = 0;
            for (auto it = placeholder.globalMatch(f.Source); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                pattern += QRegularExpression::escape(f.Source.mid(at, m.capturedStart() - at)) + part;
                f.Numbers.push_back(m.captured(1).toInt());
                at = m.capturedEnd();
            }
            pattern += QRegularExpression::escape(f.Source.mid(at));
            // A part stays within its line: a text of several lines is matched line by line.
            f.Match = QRegularExpression(QRegularExpression::anchoredPattern(pattern));
            list.push_back(std::move(f));
        };
        for (const char* form : kForms)
            add(form, QStringLiteral("([^\\r\\n]+?)"));
        for (const char* form : kNumberForms)
            add(form, QStringLiteral("([-+]?[0-9][0-9.,eE+-]*)"));
        return list;
    }();
    return forms;
}

QString Translate(const QString& source) {
    return QCoreApplication::translate(kContext, source.toUtf8().constData());
}

// The translation is English: a count of one takes the singular of the noun after it ("1 rows" is said
// "1 row", "1 differing cells" "1 differing cell"). Only the nouns of the forms' counts, at most one
// word after the count before them.
const QRegularExpression& PluralAfterOne() {
    static const QRegularExpression plural(
        QStringLiteral("^( (?:[a-z]+ )?)(row|cell|column|difference|sheet|pair|second|value|line)s\\b"));
    return plural;
}

// Puts parts[k] in place of %(numbers[k]) in the translated form, in one pass, so that a part
// holding "%1" itself stays as it is.
QString Fill(const QString& form, const std::vector<int>& numbers, const QStringList& parts) {
    QString out;
    for (qsizetype i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size() && form[i + 1].isDigit()) {
            const int number = form[i + 1].digitValue();
            bool put = false;
            for (size_t k = 0; k < numbers.size(); ++k) {
                if (numbers[k] == number) {
                    const QString& part = parts[static_cast<qsizetype>(k)];
                    out += part;
                    put = true;
                    if (part == QLatin1String("1")) {
                        // The noun the form puts after the count, singular.
                        const QString rest = form.mid(i + 2);
                        const QRegularExpressionMatch m = PluralAfterOne().match(rest);
                        if (m.hasMatch()) {
                            out += m.captured(1) + m.captured(2);
                            i += m.capturedLength(0);
                        }
                    }
                    break;
                }
            }
            if (put) {
                ++i;
                continue;
            }
        }
        out += form[i];
    }
    return out;
}

// The line's parts between "，" that stand outside brackets: an option's "（绝对容差 0，相对容差 0）"
// stays one part.
QStringList CommaParts(const QString& line) {
    QStringList parts;
    QString part;
    int depth = 0;
    for (const QChar c : line) {
        if (c == QChar(0xFF08) || c == '(')
            ++depth;
        else if ((c == QChar(0xFF09) || c == ')') && depth > 0)
            --depth;
        if (c == QChar(0xFF0C) && depth == 0) {
            parts << part;
            part.clear();
            continue;
        }
        part += c;
    }
    parts << part;
    return parts;
}

QString TranslateText(const QString& text, int depth);

// One line: whole, by a form, as "caption：value", or as parts between "，".
QString TranslateLine(const QString& line, int depth) {
    const QString whole = Translate(line);
    if (whole != line)
        return whole;
    for (const TForm& form : Forms()) {
        const QRegularExpressionMatch m = form.Match.match(line);
        if (!m.hasMatch())
            continue;
        const QString translated = Translate(form.Source);
        if (translated == form.Source)
            return line;
        QStringList parts;
        for (int k = 1; k <= m.lastCapturedIndex(); ++k)
            parts << TranslateText(m.captured(k), depth + 1);
        return Fill(translated, form.Numbers, parts);
    }
    // A known caption first: its value may hold commas of its own.
    const QString colon = QStringLiteral("：");
    if (const qsizetype at = line.indexOf(colon); at > 0) {
        const QString caption = line.left(at);
        const QString shown = Translate(caption);
        if (shown != caption)
            return shown + Translate(colon) + TranslateText(line.mid(at + 1), depth + 1);
        // Words that end in the colon themselves (an error kind's words before the reader's message).
        const QString words = line.left(at + 1);
        if (const QString said = Translate(words); said != words)
            return said + TranslateText(line.mid(at + 1), depth + 1);
    }
    const QString comma = QStringLiteral("，");
    if (line.contains(comma)) {
        QStringList pieces = CommaParts(line);
        bool changed = false;
        for (QString& piece : pieces) {
            const QString shown = TranslateText(piece, depth + 1);
            changed = changed || shown != piece;
            piece = shown;
        }
        if (changed)
            return pieces.join(Translate(comma));
    }
    return line;
}

QString TranslateText(const QString& text, int depth) {
    // Parts are translated as texts of their own, a few levels deep at most.
    if (text.isEmpty() || depth > 3)
        return text;
    // Several lines (joined by "\n", or "\r" in the quick set-up's questions): whole when the translation
    // knows the text, else one by one, so that a caption or a comma of one line takes in no other.
    static const QRegularExpression breaks(QStringLiteral("(\r\n|\n|\r)"));
    if (!text.contains(breaks))
        return TranslateLine(text, depth);
    if (const QString whole = Translate(text); whole != text)
        return whole;
    QString out;
    qsizetype at = 0;
    for (auto it = breaks.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += TranslateLine(text.mid(at, m.capturedStart() - at), depth) + m.captured(0);
        at = m.capturedEnd();
    }
    return out + TranslateLine(text.mid(at), depth);
}

}  // namespace

QString EngineText(const std::string& utf8) {
    return TranslateText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), 0);
}

std::string EngineForm(const char* form, std::optional<int> count) {
    const QString said = QCoreApplication::translate(kContext, form, nullptr, count.value_or(-1));
    // A text composed whole before it was a value (a message not yet written as a form) is matched
    // against the forms above, as the workbench's strings are.
    if (!count && said == QString::fromUtf8(form))
        return EngineText(std::string(form)).toStdString();
    return said.toStdString();
}

QString EngineText(const TText& text) {
    return QString::fromStdString(text.Said(EngineForm));
}

QString EngineCountText(const std::string& form, int n) {
    return QCoreApplication::translate(kContext, form.c_str(), nullptr, n);
}

}  // namespace pelsora
