// The save dialog of a picture: a name without a picture's suffix takes the chosen type's, and
// the file of that final name is not replaced without asking.
#pragma once

#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

namespace horalun {

// `types` are (filter, suffix) pairs, the first the default: ("Obrázek PNG (*.png)", "png").
// Empty when the user cancels or declines to replace a file.
QString choose_picture_file(QWidget* parent, const QString& caption, const QString& start,
                            const std::vector<std::pair<QString, QString>>& types);

}  // namespace horalun
