/*
 * Shows the text of kRetroFile from the given folder in a memo with a single close button. The
 * file is read once, when the window is built.
 */
#include "ui/retro_window.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/text_file.h"
#include "predict/retrogrades.h"
#include "ui/dialog_heading.h"

namespace horalun {

RetroWindow::RetroWindow(const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Zobrazení datumů významných dnů"));
    memo_ = make_list_memo(this, QRect(8, 8, 404, 400));
    // QDir joins folder and file name, so a folder given with or without a trailing separator
    // yields the same path.
    const std::string text =
        read_text_file(QDir(folder).filePath(QString::fromUtf8(kRetroFile)).toStdString());
    QString shown = QString::fromStdString(text);
    // One trailing newline is dropped so the memo does not end in an empty line: "a\nb\n" shows as
    // two lines.
    if (shown.endsWith(QLatin1Char('\n'))) shown.chop(1);
    memo_->setPlainText(shown);
    // Escape in the memo closes the window as the cancel button does.
    close_ = new QPushButton(QStringLiteral("&Uzavření okna"), this);
    close_->setObjectName(QStringLiteral("Button1"));
    close_->setGeometry(156, 416, 110, 28);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(420, 452);
}

}  // namespace horalun
