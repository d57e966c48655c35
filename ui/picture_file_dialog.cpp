/*
 * Runs a save dialog over the given (filter, suffix) types and settles the final name: a name
 * already ending in one of the suffixes is returned as typed, otherwise the selected filter's
 * suffix is appended and an existing file of that new name is replaced only after a yes.
 */
#include "ui/picture_file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace horalun {

QString choose_picture_file(QWidget* parent, const QString& caption, const QString& start,
                            const std::vector<std::pair<QString, QString>>& types) {
    QStringList filters;
    for (const auto& [filter, suffix] : types) filters << filter;
    QString filter = filters.value(0);
    QString path = QFileDialog::getSaveFileName(parent, caption, start,
                                                filters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty()) return path;
    // Compared in lower case, so "kolo.PNG" counts as png, while "kolo" saved under a bmp filter
    // becomes "kolo.bmp".
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto& type : types)
        if (suffix == type.second) return path;
    for (const auto& type : types)
        if (type.first == filter) path += QLatin1Char('.') + type.second;
    if (QFileInfo::exists(path) &&
        QMessageBox::question(parent, caption,
                              QStringLiteral("Soubor %1 již existuje. Nahradit jej?")
                                  .arg(QDir::toNativeSeparators(path))) != QMessageBox::Yes)
        return QString();
    return path;
}

}  // namespace horalun
