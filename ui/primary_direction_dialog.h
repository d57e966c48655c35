// PrimaryDirectionDialog, the primary-direction dialog: the starting shift, the method, the cusp
// groups and the automatic runs.
#pragma once

#include <QDialog>

#include "core/prompter.h"
#include "predict/primary_directions.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace horalun {

// Form name: TForm13.
class PrimaryDirectionDialog : public QDialog {
    Q_OBJECT

  public:
    // Shows startShift and the options of `request`; "P&osunout" fills it in, any other close
    // leaves it with outcome 2 (cancelled).
    // A start shift beyond kMaxDirectionYears is refused through `prompter`; the dialog stays.
    PrimaryDirectionDialog(DirectionRequest& request, Prompter& prompter,
                           QWidget* parent = nullptr);

    QLineEdit* shiftEdit() const { return shift_; }
    QLineEdit* autoYearsEdit() const { return autoYears_; }
    QRadioButton* ascButton() const { return asc_; }
    QRadioButton* mcButton() const { return mc_; }
    QCheckBox* backwardBox() const { return backward_; }
    QCheckBox* groupBox(int i) const { return groups_[i]; }  // Asc/Desc, MC/IC, others
    QCheckBox* aspectsBox() const { return aspects_; }
    QCheckBox* automaticBox() const { return automatic_; }
    QCheckBox* autoBox(int i) const { return autoRuns_[i]; }  // Asc. vpřed .. IC. vzad
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

  private:
    void confirm();
    void automaticToggled(bool on);
    void updateConfirm();

    DirectionRequest& request_;
    Prompter& prompter_;
    QLineEdit* shift_ = nullptr;
    QLineEdit* autoYears_ = nullptr;
    QRadioButton* asc_ = nullptr;
    QRadioButton* mc_ = nullptr;
    QCheckBox* backward_ = nullptr;
    QCheckBox* groups_[3] = {};
    QCheckBox* aspects_ = nullptr;
    QCheckBox* automatic_ = nullptr;
    QCheckBox* autoRuns_[4] = {};
    QLabel* autoLabel_ = nullptr;
    QLabel* autoUnit_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace horalun
