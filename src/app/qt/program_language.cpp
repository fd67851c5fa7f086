#include "app/qt/program_language.h"

#include <QCoreApplication>
#include <clocale>

#include "app/qt/translations.h"
#include "platform/ui_language.h"

namespace pelsora {

bool InstallProgramLanguage(int& argc, char** argv) {
    if (DesktopUiLanguage() != TUiLanguage::English || QCoreApplication::instance())
        return false;
    const char* locale = std::setlocale(LC_ALL, nullptr);
    const std::string before = locale ? locale : "C";
    // Lives until the program ends: the translators belong to it.
    new QCoreApplication(argc, argv);
    std::setlocale(LC_ALL, before.c_str());
    const bool installed = InstallWindowLanguage(TUiLanguage::English);
    // The reports keep their words (scripts read them): only the messages speak English.
    InstallUiSaying(nullptr, nullptr);
    return installed;
}

std::string SaidInProgramLanguage(const std::string& utf8) {
    return EngineForm(utf8.c_str(), std::nullopt);
}

std::string SaidCountInProgramLanguage(const std::string& form, int n) {
    return EngineCountText(form, n).toStdString();
}

}  // namespace pelsora

namespace pelsora {

std::string SaidFormInProgramLanguage(const char* form, std::optional<int> count) {
    return EngineForm(form, count);
}

}  // namespace pelsora
