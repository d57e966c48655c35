// SignificantDatesDialog, the significant-dates dialog: the start date, the number of years and the
// bodies whose retrograde periods are listed.
#pragma once

#include <array>

#include "data/table_store.h"
#include "predict/retrogrades.h"
#include "predict/returns.h"
#include "ui/remembering_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace horalun {

class ChartSession;

// Form name: TForm10.
class SignificantDatesDialog : public RememberingDialog {
    Q_OBJECT

  public:
    // Shows `startDate` and, from the settings record, the years and the bodies last
    // confirmed. "&OK" validates, fills `request`, sets `outcome` "N" and stores the years and
    // the bodies; any other close sets "X".
    SignificantDatesDialog(ChartSession& session, const std::string& startDate,
                           SignificantDatesRequest& request, DialogOutcome& outcome,
                           QWidget* parent = nullptr);

    QLineEdit* dateEdit() const { return date_; }
    QLineEdit* yearsEdit() const { return years_; }
    QPushButton* dateButton(bool plus) const { return plus ? datePlus_ : dateMinus_; }
    QPushButton* yearsButton(bool plus) const { return plus ? yearsPlus_ : yearsMinus_; }
    QRadioButton* stepButton(int i) const { return steps_.at(size_t(i)); }  // day, month, year
    QCheckBox* bodyBox(int i) const { return bodies_.at(size_t(i)); }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void confirm();
    void stepDate(int direction);
    void checkBodies();

    SignificantDatesRequest& request_;
    QLineEdit* date_ = nullptr;
    QLineEdit* years_ = nullptr;
    QPushButton* dateMinus_ = nullptr;
    QPushButton* datePlus_ = nullptr;
    QPushButton* yearsMinus_ = nullptr;
    QPushButton* yearsPlus_ = nullptr;
    std::array<QRadioButton*, 3> steps_{};
    std::array<QCheckBox*, 9> bodies_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace horalun
