// The frame the small input dialogs share: their name, caption, font and a bold heading that
// repeats the caption.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>

namespace horalun {

// Names the dialog, sets its caption and DejaVu Sans at 12 px, and puts the caption in bold at
// the top left, `width` pixels wide.
inline QLabel* set_up_dialog(QDialog& dialog, const QString& objectName, const QString& caption,
                             int width) {
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(caption);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    dialog.setFont(font);
    auto* heading = new QLabel(caption, &dialog);
    heading->setGeometry(16, 12, width, 20);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    return heading;
}

}  // namespace horalun
