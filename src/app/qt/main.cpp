// pelsora: the comparison window.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "app/qt/main_window.h"
#include "app/qt/translations.h"
#include "grid/number_format.h"
#include "platform/format_locale.h"
#include "platform/program_dir.h"
#include "platform/ui_language.h"

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt would abort without a window system; say so plainly instead.
    if (!HasDisplay()) {
        std::fprintf(stderr,
                     "pelsora: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
                     "use pelsora-cli to work without a window\n");
        return 2;
    }
    QApplication app(argc, argv);
    // QApplication has taken the desktop's locale into the C library; dates of the built-in formats
    // follow it, as they do in spreadsheets.
    pelsora::SetNumberFormatLocale(pelsora::CurrentDateLocale());
    const pelsora::TDataFolders folders = pelsora::DataFolders(pelsora::ProgramDirectory());
    if (folders.PerUser) {
        // Installed: the window's own settings go to $XDG_CONFIG_HOME/pelsora/pelsora.conf.
        QCoreApplication::setOrganizationName(QStringLiteral("pelsora"));
        QCoreApplication::setApplicationName(QStringLiteral("pelsora"));
    } else {
        QCoreApplication::setOrganizationName(QStringLiteral("Pelsora"));
        QCoreApplication::setApplicationName(QStringLiteral("Pelsora"));
    }
    pelsora::InstallWindowLanguage(pelsora::DesktopUiLanguage());
    // pelsora [FILE1 [FILE2]] [SETTINGS.cong]: what a file manager or the menu entry passes.
    QStringList files = QCoreApplication::arguments();
    files.removeFirst();
    pelsora::TForm1 form(folders.Data);
    if (!form.FormCreate())
        return 1;
    form.OpenArguments(files);
    return app.exec();
}
