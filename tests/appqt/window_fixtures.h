#pragma once
// What the window tests share: UTF-8 texts, the fixture files, a program directory and a script
// that answers the dialogs a command opens.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/qt/grid_view.h"
#include "app/qt/main_window.h"
#include "config/config_db.h"
#include "grid/grid.h"
#include "griddoc/grid_file.h"
#include "griddoc/settings_template.h"
#include "support/demo_database.h"
#include "support/price_list_pair.h"

namespace pelsora {

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Makes window the one that keys go to and waits until it is. Its being active is not enough: a
// popup menu just closed can stay the focus window a little longer, while the window it belongs to
// already counts as active, and its shortcuts then do not fire.
inline bool FocusWindow(QWidget& window, int timeoutMs = 5000) {
    // Asked again every quarter second: a window that asked for the focus just before (the summary
    // after a run) may be given it after this one was.
    QElapsedTimer waited;
    waited.start();
    do {
        window.activateWindow();
        if (QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 250))
            return true;
    } while (waited.elapsed() < timeoutMs);
    return false;
}

// Answers the modal dialogs that open while it lives: message boxes are accepted and their texts
// kept; a question takes the next scripted answer (the caption of the button to click, or kEnter to
// press Enter on it; nothing left: Escape); file dialogs take the next scripted answer (a path, or
// nullopt to cancel).
class DialogScript {
  public:
    static inline const QString kEnter = QStringLiteral("\n");
    explicit DialogScript(std::vector<std::optional<QString>> fileAnswers = {})
        : files_(std::move(fileAnswers)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    std::vector<QString> messages;
    std::vector<QMessageBox::Icon> icons;
    std::vector<QString> questions;
    std::vector<QString> clicks;
    int fileDialogs = 0;
    std::vector<QStringList> nameFilters;  // of each file dialog
    std::vector<QString> presetFiles;      // the file each file dialog proposed (empty: none)
    std::vector<QString> textPrompts;      // of each text box; it takes the next of textAnswers
    std::vector<QString> textAnswers;

  private:
    // A message box is answered once it is shown and laid out: a click on a button that has no place
    // on the screen yet hits nothing, and the box would then be answered twice (the second time with
    // Escape). On a busy machine the timer fires before the window manager has mapped the box.
    static bool Shown(QWidget* box) {
        return box->isVisible() && box->windowHandle() && box->windowHandle()->isExposed();
    }
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (qobject_cast<QMessageBox*>(modal) && !Shown(modal))
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->icon() == QMessageBox::Question) {
            if (answered_ == box)
                return;  // the answer is on its way
            answered_ = box;
            questions.push_back(box->text());
            QString answer = clicks.empty() ? QString() : clicks.front();
            if (!clicks.empty())
                clicks.erase(clicks.begin());
            if (answer == kEnter) {
                QTest::keyClick(box, Qt::Key_Return);
                return;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == answer) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            }
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            if (answered_ == message)
                return;
            answered_ = message;
            messages.push_back(message->text());
            icons.push_back(message->icon());
            message->accept();
        } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
            textPrompts.push_back(input->labelText());
            if (textAnswers.empty()) {
                input->reject();
                return;
            }
            input->setTextValue(textAnswers.front());
            textAnswers.erase(textAnswers.begin());
            input->accept();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            std::optional<QString> answer;
            if (static_cast<size_t>(fileDialogs) < files_.size())
                answer = files_[static_cast<size_t>(fileDialogs)];
            ++fileDialogs;
            nameFilters.push_back(dialog->nameFilters());
            presetFiles.push_back(dialog->selectedFiles().value(0));
            if (!answer) {
                dialog->reject();
                return;
            }
            dialog->selectFile(*answer);
            static_cast<QDialog*>(dialog)->accept();  // public in QDialog
        }
    }
    std::vector<std::optional<QString>> files_;
    QPointer<QWidget> answered_;  // the last box answered, until it closes
    QTimer timer_;
};

// Runs open, which shows the menu, and clicks the item once the menu is up, as the mouse does. False
// when the item was not chosen and the menu closed within timeoutMs.
inline bool ClickMenuItem(QMenu* menu, QAction* item, const std::function<void()>& open, int timeoutMs) {
    bool triggered = false;
    const QMetaObject::Connection seen =
        QObject::connect(item, &QAction::triggered, [&triggered] { triggered = true; });
    QElapsedTimer waited;
    waited.start();
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (triggered || !menu->isVisible() || QApplication::activePopupWidget() != menu)
            return;
        if (waited.elapsed() > timeoutMs) {
            menu->close();  // a failure, not a test that hangs in the menu's loop
            return;
        }
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          menu->actionGeometry(item).center());
    });
    timer.start();
    open();
    const bool chosen = QTest::qWaitFor([&] { return triggered && !menu->isVisible(); }, timeoutMs);
    QObject::disconnect(seen);
    return chosen;
}

// A program directory (with a space and CJK characters in its name) holding the settings template
// and, unless told otherwise, an empty configuration database.
class ProgramDir {
  public:
    explicit ProgramDir(bool withDatabase = true) : dir_(QDir::tempPath() + U("/程序 目录-XXXXXX")) {
        TDezeDataGrid set;
        BuildSettingsTemplate(set);
        SaveToFile(set, File("baseset.con"), 1);
        if (withDatabase)
            ConfigDatabase::Create(File("Pelsora.con"));
    }
    std::string Path() const { return dir_.path().toStdString(); }
    std::string File(const char* name) const { return Path() + "/" + name; }

  private:
    QTemporaryDir dir_;
};

// The configuration menu's item for the configuration id, or nullptr when the menu lists none.
inline QAction* ConfigMenuAction(TForm1& form, const char* id) {
    for (QAction* a : form.PopupMenu_dzwjcon->actions())
        if (a->text().contains(QString::fromUtf8(id)))
            return a;
    return nullptr;
}

// A drag with the left button from one viewport position of a grid view to another.
inline void DragMouse(TZcGridView* view, QPoint from, QPoint to) {
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view->viewport()->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
}

inline std::string DataFile(const char* name) {
    return std::string(PELSORA_TEST_DATA) + "/" + name;
}

// A window started over a program directory that holds the demo configuration database (when the
// build makes its tool), the dialogs of the start-up answered; let go before the next test.
class DemoWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ProgramDir dir{false};
    std::unique_ptr<TForm1> form;
};

// The window on the real desktop (scripts/desktop) over a program directory with an empty
// configuration database and the two price lists beside it; let go before the next test.
class DesktopPriceListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_STREQ(QApplication::platformName().toUtf8().constData(), "xcb")
            << "run through scripts/desktop";
        test::MakePriceListPair(file1, file2);
        form = std::make_unique<TForm1>(dir.Path());
        ASSERT_TRUE(form->FormCreate());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get(), 10000));
    }
    void TearDown() override {
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Workbench& Wb() { return form->Bench(); }

    ProgramDir dir;
    std::string file1 = dir.File("价目一.xls"), file2 = dir.File("价目二.xlsx");
    std::unique_ptr<TForm1> form;
};

#ifdef PELSORA_MAKE_DEMO_DB
// Writes the demo configuration database (configuration 000001 on the two stock workbooks) to path.
inline bool MakeDemoDatabase(const std::string& path) {
    return test::MakeStockDemoDatabase(PELSORA_MAKE_DEMO_DB, path);
}
#endif

inline void DemoWindowTest::SetUp() {
#ifdef PELSORA_MAKE_DEMO_DB
    ASSERT_TRUE(MakeDemoDatabase(dir.File("Pelsora.con")));
#endif
    form = std::make_unique<TForm1>(dir.Path());
    DialogScript script;
    ASSERT_TRUE(form->FormCreate());
}

}  // namespace pelsora
