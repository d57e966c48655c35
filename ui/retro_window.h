// RetroWindow: the lines of retro.txt, the significant dates last found.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace horalun {

// Form name: TForm11.
class RetroWindow : public QDialog {
    Q_OBJECT

  public:
    // Reads retro.txt of `folder` when it is created.
    explicit RetroWindow(const QString& folder, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* closeButton() const { return close_; }

  private:
    QPlainTextEdit* memo_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace horalun
