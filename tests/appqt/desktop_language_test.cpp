// The window in the desktop's language: Chinese (the source texts) or English (the translation built
// into the program), on a real X server with a window manager, menus opened by the mouse.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/qt/main_window.h"
#include "app/qt/translations.h"
#include "window_fixtures.h"

using namespace pelsora;

namespace {

constexpr int kSettleMs = 3000;

struct LanguageCase {
    const char* name;
    TUiLanguage language;
    // The texts of the top buttons, the settings menu, the configuration menu and the pane menu.
    std::vector<const char*> buttons, settingsMenu, configMenu, paneMenu;
    const char* noConfigMessage;  // the workbench's message for "比较" without a configuration
    const char* summaryCaption;   // Qt's own Cancel, as the standard dialogs show it
};

const LanguageCase kLanguages[] = {
    {"Chinese",
     TUiLanguage::Chinese,
     {"比较配置", "保存配置", "打开比较文件", "比较", "设置"},
     {"初始化设置", "增加比较行", "删除比较行", "加载设置", "保存设置"},
     {"增加比较配置", "另存为新配置"},
     {"设为比较列", "选定比较区域", "设为起始行", "设为终止行", "另存文件"},
     "没有定义比较配置信息，请先增加或选择一个配置信息！",
     "取消"},
    {"English",
     TUiLanguage::English,
     {"Configurations", "Save Config", "Open Files", "Compare", "Settings"},
     {"Reset Settings", "Add Comparison Row", "Delete Comparison Row", "Load Settings", "Save Settings"},
     {"Add Configuration", "Save as New Configuration"},
     {"Set as Compared Column", "Select Comparison Region", "Set as First Row", "Set as Last Row",
      "Save File As"},
     "No comparison configuration is defined; add or choose a configuration first!",
     "Cancel"},
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.name;
}

class DesktopWindowLanguage : public ::testing::TestWithParam<LanguageCase> {
  protected:
    void SetUp() override {
        ASSERT_STREQ(QApplication::platformName().toUtf8().constData(), "xcb")
            << "run through scripts/desktop";
        ASSERT_TRUE(InstallWindowLanguage(GetParam().language));
        form = std::make_unique<TForm1>(dir.Path());
        DialogScript script;
        ASSERT_TRUE(form->FormCreate());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), kSettleMs));
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The other tests read the source texts.
        RemoveWindowLanguage();
    }
    // The texts of a menu's items (separators left out) as it shows after a click on its button.
    QStringList OpenedMenuTexts(QToolButton* button, QMenu* menu) {
        QStringList texts;
        bool seen = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (seen || !menu->isVisible() || QApplication::activePopupWidget() != menu)
                return;
            seen = true;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text();
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen && !menu->isVisible(); }, kSettleMs))
            << "menu not shown";
        return texts;
    }
    static void ExpectAllIn(const QStringList& shown, const std::vector<const char*>& wanted) {
        for (const char* text : wanted)
            EXPECT_TRUE(shown.contains(QString::fromUtf8(text)))
                << text << " not in: " << shown.join(" | ").toStdString();
    }
    ProgramDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_P(DesktopWindowLanguage, ButtonsMenusAndMessagesSpeakTheLanguage) {
    const LanguageCase& c = GetParam();
    QStringList buttons;
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{form->AdvRepeatButton1, form->btn_SaveSetMsg,
                                                 form->btn_OpenFile, form->AdvRepeatButton2, form->btn_pzwj})
        buttons << b->text();
    ExpectAllIn(buttons, c.buttons);

    ExpectAllIn(OpenedMenuTexts(form->btn_pzwj, form->Menu_set), c.settingsMenu);
    ExpectAllIn(OpenedMenuTexts(form->AdvRepeatButton1, form->PopupMenu_dzwjcon), c.configMenu);
    QStringList pane;
    for (QAction* a : form->PaneActions[0])
        pane << a->text();
    ExpectAllIn(pane, c.paneMenu);

    // A message of the workbench, shown by a click on "比较" with no configuration chosen.
    DialogScript script;
    QTest::mouseClick(form->AdvRepeatButton2, Qt::LeftButton);
    ASSERT_EQ(script.messages.size(), 1u);
    EXPECT_EQ(script.messages[0], QString::fromUtf8(c.noConfigMessage));
    // Qt's own buttons follow: Chinese from Qt's translations, English as Qt has them.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.summaryCaption));
}

// "Desktop/...": the offscreen run leaves out every Desktop* test.
INSTANTIATE_TEST_SUITE_P(Desktop, DesktopWindowLanguage, ::testing::ValuesIn(kLanguages),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
