// What the program is started with (pelsora FILE1 [FILE2] [SETTINGS.cong], as a file manager or the
// menu entry passes files): the workbooks open in the panes in their order, a settings file in the
// settings sheet.
#include <gtest/gtest.h>

#include <QStringList>
#include <string>

#include "app/qt/main_window.h"
#include "app/qt/qt_convert.h"
#include "grid/settings_layout.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

TEST(MainWindowCommandLine, WorkbooksOpenInThePanesInTheirOrderAndASettingsFileInTheSheet) {
    ProgramDir dir;
    // A settings file whose first row range differs from the template's.
    TDezeDataGrid settings;
    BuildSettingsTemplate(settings);
    settings.Cells(kSetColFirst, kSetRowFile1Rows).SetAsString(u"3");
    const std::string cong = dir.File("月末 设置.cong");
    SaveToFile(settings, cong, 1);

    TForm1 form(dir.Path());
    DialogScript script;
    ASSERT_TRUE(form.FormCreate());
    const std::string file1 = DataFile("app/stock_begin.xls");
    const std::string file2 = DataFile("app/stock_end.xls");
    form.OpenArguments({Utf8ToQString(file1), Utf8ToQString(file2), Utf8ToQString(cong)});

    EXPECT_TRUE(script.messages.empty()) << ToUtf8(script.messages.front());
    EXPECT_EQ(form.Bench().State().FileName1, file1);
    EXPECT_EQ(form.Bench().State().FileName2, file2);
    EXPECT_GT(form.Bench().Grid(Pane::File1).RowCount(), 2);
    EXPECT_GT(form.Bench().Grid(Pane::File2).RowCount(), 2);
    EXPECT_EQ(form.Edit_File_name1->text(), Utf8ToQString(file1));
    EXPECT_EQ(form.Bench().SettingsGrid().Cells(kSetColFirst, kSetRowFile1Rows).AsString(), u"3");
}

TEST(MainWindowCommandLine, AMissingFileIsSaidAndTheOtherStillOpens) {
    ProgramDir dir;
    TForm1 form(dir.Path());
    DialogScript script;
    ASSERT_TRUE(form.FormCreate());
    const std::string missing = dir.File("不存在.xls");
    const std::string file2 = DataFile("app/stock_end.xls");
    form.OpenArguments({Utf8ToQString(missing), Utf8ToQString(file2)});
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_TRUE(script.messages[0].contains(Utf8ToQString(missing))) << ToUtf8(script.messages[0]);
    EXPECT_EQ(form.Bench().State().FileName2, file2);
    EXPECT_GT(form.Bench().Grid(Pane::File2).RowCount(), 2);
}

}  // namespace
