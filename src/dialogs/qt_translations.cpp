/*
 * Loads Qt's own Brazilian Portuguese base translation from Qt's translations directory and
 * installs it for the whole application.
 */
#include "dialogs/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tivra {

bool installQtTranslations()
{
    // Parented to the application so it lives as long as the application does; on any failure it
    // is deleted at once.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const bool loaded = translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace tivra
