// TForm12: the planet values of the natal chart, and with the second chart on the values of
// that chart below them.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace horalun {

class TForm12 : public QDialog {
    Q_OBJECT

  public:
    // Writes `lines` into the memo when it is created.
    explicit TForm12(const std::vector<std::string>& lines, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* closeButton() const { return close_; }

  private:
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace horalun
