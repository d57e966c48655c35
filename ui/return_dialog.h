// ReturnDialog, the return dialog: the year (and for a lunar return the month) of a solar or lunar
// return, remembered in the settings record.
#pragma once

#include "data/table_store.h"
#include "predict/returns.h"
#include "ui/remembering_dialog.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;

namespace horalun {

class ChartSession;

// Form name: TForm8.
class ReturnDialog : public RememberingDialog {
    Q_OBJECT

  public:
    // Opens its own cursor on nastaveni_aspektu (TableError when missing) and shows the year
    // and month last confirmed. "&OK" validates, fills `request`, sets `outcome` to "S" and
    // stores the texts; any other close sets "X".
    ReturnDialog(ChartSession& session, ReturnRequest& request, DialogOutcome& outcome,
                 QWidget* parent = nullptr);

    QLineEdit* yearEdit() const { return year_; }
    QLineEdit* monthEdit() const { return month_; }
    QPushButton* yearButton(bool plus) const { return plus ? yearPlus_ : yearMinus_; }
    QPushButton* monthButton(bool plus) const { return plus ? monthPlus_ : monthMinus_; }
    QRadioButton* solarButton() const { return solar_; }
    QRadioButton* lunarButton() const { return lunar_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void confirm();
    void stepYear(int delta);
    void stepMonth(int delta);
    void showMonth(bool shown);

    ReturnRequest& request_;
    QLineEdit* year_ = nullptr;
    QLineEdit* month_ = nullptr;
    QLabel* monthLabel_ = nullptr;
    QPushButton* yearMinus_ = nullptr;
    QPushButton* yearPlus_ = nullptr;
    QPushButton* monthPlus_ = nullptr;
    QPushButton* monthMinus_ = nullptr;
    QRadioButton* solar_ = nullptr;
    QRadioButton* lunar_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace horalun
