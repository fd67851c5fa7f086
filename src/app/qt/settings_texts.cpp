#include "app/qt/settings_texts.h"

#include <QCoreApplication>

#include "grid/settings_layout.h"

namespace pelsora {
namespace {

// The sheet's texts, for the translation file: the template's labels, the labels each mode writes,
// and the items of its lists (the modes, the region actions, the pair actions).
[[maybe_unused]] constexpr const char* kSheetTexts[] = {
    QT_TRANSLATE_NOOP("Engine", "处理方式"),
    QT_TRANSLATE_NOOP("Engine", "起始"),
    QT_TRANSLATE_NOOP("Engine", "终止"),
    QT_TRANSLATE_NOOP("Engine", "比较文件比较行"),
    QT_TRANSLATE_NOOP("Engine", "对照数据比较行"),
    QT_TRANSLATE_NOOP("Engine", "比较文件关键字段列"),
    QT_TRANSLATE_NOOP("Engine", "对照数据关键字段列"),
    QT_TRANSLATE_NOOP("Engine", "文件1关键字段列"),
    QT_TRANSLATE_NOOP("Engine", "文件2关键字段列"),
    QT_TRANSLATE_NOOP("Engine", "文件1比较列"),
    QT_TRANSLATE_NOOP("Engine", "文件2比较列"),
    QT_TRANSLATE_NOOP("Engine", "不同标示颜色"),
    QT_TRANSLATE_NOOP("Engine", "无对应记录标示"),
    QT_TRANSLATE_NOOP("Engine", "相同设置颜色"),
    QT_TRANSLATE_NOOP("Engine", "比较内容设置"),
    QT_TRANSLATE_NOOP("Engine", "比较文件字段"),
    QT_TRANSLATE_NOOP("Engine", "对照数据字段"),
    QT_TRANSLATE_NOOP("Engine", "列式比较"),
    QT_TRANSLATE_NOOP("Engine", "区域比较"),
    QT_TRANSLATE_NOOP("Engine", "颜色标示"),
    QT_TRANSLATE_NOOP("Engine", "直接更改"),
    QT_TRANSLATE_NOOP("Engine", "更改并标色"),
    QT_TRANSLATE_NOOP("Engine", "比对并标色"),
    QT_TRANSLATE_NOOP("Engine", "更新文件1"),
    QT_TRANSLATE_NOOP("Engine", "更新文件2"),
    QT_TRANSLATE_NOOP("Engine", "文件1设置颜色"),
    QT_TRANSLATE_NOOP("Engine", "文件2设置颜色"),
    QT_TRANSLATE_NOOP("Engine", "文件1比对并设置颜色"),
    QT_TRANSLATE_NOOP("Engine", "文件2比对并设置颜色"),
    // What an end row stored as the last used row shows (kLastRowFormat).
    QT_TRANSLATE_NOOP("Engine", "最后一行"),
};

// The heading above the pair actions, which shares its words with the mode's label but not their sense.
struct TSenseText {
    const char* Source;
    const char* Sense;
};
[[maybe_unused]] constexpr TSenseText kSheetSenseTexts[] = {
    QT_TRANSLATE_NOOP3("Engine", "处理方式", "pair action"),
};

}  // namespace

QString SettingsSheetText(int col, int row, const QString& text) {
    const QByteArray source = text.toUtf8();
    const char* sense = col == kPairColAction && row == kSetRowPairHeadings ? "pair action" : nullptr;
    return QCoreApplication::translate("Engine", source.constData(), sense);
}

}  // namespace pelsora
