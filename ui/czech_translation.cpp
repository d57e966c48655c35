/*
 * Loads Qt's own Czech translations from Qt's translations folder into the application; returns
 * whether both loading and installing succeeded.
 */
#include "ui/czech_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace horalun {

bool install_czech_translation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_cs"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Deleted now rather than left to its app parent, since a translator that failed to load
        // is never installed.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace horalun
