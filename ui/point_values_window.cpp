/*
 * Builds a fixed-size dialog that shows the given text lines in a list memo with one close button.
 * The lines are joined and written into the memo once, in the constructor, and the memo and button
 * are reachable through accessors.
 */
#include "ui/point_values_window.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/dialog_heading.h"

namespace horalun {

PointValuesWindow::PointValuesWindow(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    QLabel* heading = set_up_dialog(*this, QStringLiteral("Form12"),
                                    QStringLiteral("Hodnoty planet a prvků"), 320);
    heading->setText(QStringLiteral("Astrologické hodnoty planet a prvků"));
    memo_ = make_list_memo(this, QRect(16, 40, 320, 400));
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList text;
    for (const std::string& line : lines) text << QString::fromStdString(line);
    // Joining with newlines leaves no trailing line break: three lines give two breaks and no
    // empty last line.
    memo_->setPlainText(text.join(QLatin1Char('\n')));
    close_ = new QPushButton(QStringLiteral("Zavřít"), this);
    close_->setObjectName(QStringLiteral("Button1"));
    close_->setGeometry(136, 450, 80, 28);
    close_->setDefault(true);  // Enter and Escape both close the window
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(352, 488);
}

}  // namespace horalun
