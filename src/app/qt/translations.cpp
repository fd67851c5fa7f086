#include "app/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <vector>

namespace pelsora {
namespace {

// The translators the last InstallWindowLanguage() put in.
std::vector<QTranslator*>& Installed() {
    static std::vector<QTranslator*> installed;
    return installed;
}

QTranslator* LoadQtChinese() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), dir)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    // Kept with the window's own, so that a change of language takes Qt's Chinese out too.
    Installed().push_back(translator);
    return translator;
}

}  // namespace

std::string EngineForm(const char* form, std::optional<int> count) {
    return QCoreApplication::translate("Engine", form, nullptr, count.value_or(-1)).toStdString();
}

QString EngineText(const TText& text) {
    return QString::fromStdString(text.Said(EngineForm));
}

QString EngineCountText(const std::string& form, int n) {
    return QCoreApplication::translate("Engine", form.c_str(), nullptr, n);
}

bool InstallChineseTranslations() {
    return LoadQtChinese() != nullptr;
}

void RemoveWindowLanguage() {
    for (QTranslator* translator : Installed()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    Installed().clear();
    InstallUiSaying(nullptr, nullptr);
}

bool InstallWindowLanguage(TUiLanguage language) {
    RemoveWindowLanguage();
    if (language == TUiLanguage::Chinese)
        return LoadQtChinese() != nullptr;
    // The English texts are built into the program (resource prefix /i18n); Qt's own dialogs speak
    // English without a translation.
    auto* english = new QTranslator(QCoreApplication::instance());
    if (!english->load(QStringLiteral(":/i18n/pelsora_en.qm"))) {
        delete english;
        return false;
    }
    QCoreApplication::installTranslator(english);
    Installed().push_back(english);
    InstallUiSaying(EngineForm, "en");
    return true;
}

}  // namespace pelsora
