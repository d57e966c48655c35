#include "ui/retro_window.h"

#include <QDir>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/text_file.h"
#include "predict/retrogrades.h"

namespace horalun {

TForm11::TForm11(const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form11"));
    setWindowTitle(QStringLiteral("Zobrazení datumů významných dnů"));
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setGeometry(8, 8, 404, 400);
    memo_->setReadOnly(true);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const std::string text =
        read_text_file(QDir(folder).filePath(QString::fromUtf8(kRetroFile)).toStdString());
    QString shown = QString::fromStdString(text);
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
