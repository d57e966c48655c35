// PointValuesWindow: the planet values of the natal chart, and with the second chart on the values
// of that chart below them.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace horalun {

// Form name: TForm12.
class PointValuesWindow : public QDialog {
    Q_OBJECT

  public:
    // Writes `lines` into the memo when it is created.
    explicit PointValuesWindow(const std::vector<std::string>& lines, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* closeButton() const { return close_; }

  private:
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace horalun
