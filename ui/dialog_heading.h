// The frame the small input dialogs share: their name, caption, font and a bold heading that
// repeats the caption; and the memo the list windows show their lines in.
#pragma once

#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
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

// A read-only memo of fixed-width text with a vertical scroll bar and unwrapped lines.
inline QPlainTextEdit* make_list_memo(QWidget* parent, const QRect& geometry) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return memo;
}

}  // namespace horalun
