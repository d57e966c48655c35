/*
 * Builds a fixed-size dialog that loads one text file from the given folder into a read-only, bold
 * 12-point memo, with a centred close button below it. Everything happens in the constructor, so
 * the text is read once when the window is made and does not change while the window stays open.
 */
#include "ui/degree_meanings_window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/degree_meanings.h"
#include "data/text_file.h"

namespace horalun {

DegreeMeaningsWindow::DegreeMeaningsWindow(const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Stupne"));
    setWindowTitle(QStringLiteral("Popis významu jednotlivých stupňů planet a domů"));

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    memo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font = memo_->font();
    font.setPointSize(12);
    font.setBold(true);
    memo_->setFont(font);

    // The file name comes from the core constant and is joined to `folder`, so a relative folder
    // is taken from the working directory.
    const QString path = QDir(folder).filePath(QString::fromLatin1(kDegreeMeaningsFile));
    QString text = QString::fromStdString(read_text_file(path.toStdString()));
    // The file ends with a line end; loaded line by line it has no empty last line.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    memo_->setPlainText(text);

    auto* close = new QPushButton(QStringLiteral("&Uzavření okna"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // With auto-default off, the button is not made the dialog's default for Enter. Closing goes
    // through reject, so exec() returns Rejected.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_, 1);
    layout->addLayout(buttons);

    // The size is fixed after the layout exists, and the memo's stretch factor lets it take
    // everything above the button row.
    setFixedSize(760, 560);
    memo_->setFocus();
}

}  // namespace horalun
