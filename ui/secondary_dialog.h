// SecondaryDialog, the secondary-direction dialog: the number of years of the direction, remembered
// in the settings record.
#pragma once

#include "data/table_store.h"
#include "predict/returns.h"
#include "ui/remembering_dialog.h"

class QLineEdit;
class QPushButton;

namespace horalun {

class ChartSession;

// Form name: TForm9.
class SecondaryDialog : public RememberingDialog {
    Q_OBJECT

  public:
    // Opens its own cursor on nastaveni_aspektu and shows the years last confirmed. "&OK" with
    // a number sets `years`, `outcome` "D" and stores the text; any other close sets "X".
    SecondaryDialog(ChartSession& session, int& years, DialogOutcome& outcome,
                    QWidget* parent = nullptr);

    QLineEdit* yearsEdit() const { return years_; }
    QPushButton* minusButton() const { return minus_; }
    QPushButton* plusButton() const { return plus_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void confirm();

    int& result_;
    QLineEdit* years_ = nullptr;
    QPushButton* minus_ = nullptr;
    QPushButton* plus_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace horalun
