/*
 * Builds the form for a primary-direction run over a DirectionRequest owned by the caller. The
 * constructor shows startShift and marks the request cancelled, and only confirm() copies the
 * controls into the request before accepting. Ticking the automatic box reveals four run boxes and
 * a years field; while it is on, confirm stays disabled until a run box is ticked. A start shift
 * above kMaxDirectionYears is reported through the Prompter and the dialog stays open.
 */
#include "ui/primary_direction_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "ui/dialog_heading.h"

namespace horalun {

PrimaryDirectionDialog::PrimaryDirectionDialog(DirectionRequest& request, Prompter& prompter,
                                               QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      request_(request),
      prompter_(prompter) {
    set_up_dialog(*this, QStringLiteral("Form13"), QStringLiteral("Výpočty primárních direkcí"),
                  360);
    // Any way of closing other than "P&osunout" cancels.
    request_.outcome = 2;
    // One validator, owned by the dialog, serves both number fields; it also allows empty text,
    // which confirm() treats as a cancel for the shift and as 0 for the years.
    auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);

    auto* label = new QLabel(QStringLiteral("&Počáteční posun o:"), this);
    label->setGeometry(16, 44, 130, 22);
    shift_ = new QLineEdit(QString::number(request_.startShift), this);
    shift_->setObjectName(QStringLiteral("Edit1"));
    shift_->setGeometry(150, 44, 50, 22);
    // Three digits cap the shift at 999 before it is compared with kMaxDirectionYears.
    shift_->setMaxLength(3);
    shift_->setValidator(digits);
    label->setBuddy(shift_);
    (new QLabel(QStringLiteral("let"), this))->setGeometry(206, 44, 40, 22);

    (new QLabel(QStringLiteral("Počítat pro:"), this))->setGeometry(16, 76, 130, 20);
    asc_ = new QRadioButton(QStringLiteral("&Asc / Desc"), this);
    asc_->setGeometry(16, 96, 120, 20);
    asc_->setChecked(true);
    mc_ = new QRadioButton(QStringLiteral("&MC / IC"), this);
    mc_->setGeometry(16, 116, 120, 20);
    backward_ = new QCheckBox(QStringLiteral("Posunout &dozadu"), this);
    backward_->setGeometry(16, 144, 160, 20);

    (new QLabel(QStringLiteral("Počítat s:"), this))->setGeometry(200, 76, 130, 20);
    const char* groups[] = {"A&sc. / Desc.", "M&C. / IC.", "Osta&tní domy"};
    for (int i = 0; i < 3; ++i) {
        groups_[i] = new QCheckBox(QString::fromUtf8(groups[i]), this);
        groups_[i]->setGeometry(200, 96 + 20 * i, 150, 20);
        // Asc/Desc and MC/IC start ticked, the other houses not.
        groups_[i]->setChecked(i < 2);
    }
    aspects_ = new QCheckBox(QStringLiteral("Vypsat i aspekty do výstupní sestavy"), this);
    aspects_->setGeometry(16, 172, 330, 20);
    aspects_->setChecked(true);
    automatic_ = new QCheckBox(QStringLiteral("Automatický výpis"), this);
    automatic_->setGeometry(16, 196, 200, 20);

    const char* runs[] = {"Asc. vpřed", "Asc. vzad", "IC. vpřed", "IC. vzad"};
    for (int i = 0; i < 4; ++i) {
        autoRuns_[i] = new QCheckBox(QString::fromUtf8(runs[i]), this);
        autoRuns_[i]->setGeometry(16 + 88 * i, 220, 86, 20);
        // The Asc runs start ticked, so turning automatic on leaves confirm enabled until the user
        // unticks both.
        autoRuns_[i]->setChecked(i < 2);
        autoRuns_[i]->hide();
        // clicked comes only from the user, so the setChecked above does not reach updateConfirm.
        connect(autoRuns_[i], &QCheckBox::clicked, this, &PrimaryDirectionDialog::updateConfirm);
    }
    autoLabel_ = new QLabel(QStringLiteral("Automatický výpočet pro:"), this);
    autoLabel_->setGeometry(16, 246, 170, 22);
    autoYears_ = new QLineEdit(this);
    autoYears_->setObjectName(QStringLiteral("Edit2"));
    autoYears_->setGeometry(190, 246, 50, 22);
    autoYears_->setMaxLength(3);
    autoYears_->setValidator(digits);
    autoUnit_ = new QLabel(QStringLiteral("let"), this);
    autoUnit_->setGeometry(246, 246, 40, 22);
    for (QWidget* w : {static_cast<QWidget*>(autoLabel_), static_cast<QWidget*>(autoYears_),
                       static_cast<QWidget*>(autoUnit_)})
        w->hide();

    confirm_ = new QPushButton(QStringLiteral("P&osunout"), this);
    confirm_->setGeometry(150, 280, 100, 28);
    confirm_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Zrušit"), this);
    cancel_->setGeometry(258, 280, 100, 28);

    connect(automatic_, &QCheckBox::toggled, this, &PrimaryDirectionDialog::automaticToggled);
    connect(confirm_, &QPushButton::clicked, this, &PrimaryDirectionDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &PrimaryDirectionDialog::reject);
    setFixedSize(372, 320);
    shift_->setFocus();
}

// Shows or hides the automatic controls together with the run boxes.
void PrimaryDirectionDialog::automaticToggled(bool on) {
    for (QCheckBox* b : autoRuns_) b->setVisible(on);
    for (QWidget* w : {static_cast<QWidget*>(autoLabel_), static_cast<QWidget*>(autoYears_),
                       static_cast<QWidget*>(autoUnit_)})
        w->setVisible(on);
    if (on) {
        // A request with no years yet starts at 10, and the field shows the request's value.
        if (request_.autoYears == 0) request_.autoYears = 10;
        autoYears_->setText(QString::number(request_.autoYears));
        updateConfirm();
    } else {
        // Turning automatic off clears the run flags in the request at once, not only at confirm,
        // and frees the confirm button again.
        request_.autoAscForward = request_.autoAscBackward = false;
        request_.autoIcForward = request_.autoIcBackward = false;
        confirm_->setEnabled(true);
    }
}

// Enables confirm only while at least one of the four run boxes is ticked.
void PrimaryDirectionDialog::updateConfirm() {
    bool any = false;
    for (QCheckBox* b : autoRuns_) any = any || b->isChecked();
    confirm_->setEnabled(any);
}

void PrimaryDirectionDialog::confirm() {
    // Does nothing while the button is disabled, that is while automatic mode has no run ticked.
    if (!confirm_->isEnabled()) return;
    // An empty shift closes as a cancel: reject() leaves outcome 2 and the rest of the request as
    // it was.
    if (shift_->text().isEmpty()) {
        reject();
        return;
    }
    // The shift is at most three digits, 0 to 999; one above the limit gets the error, and the
    // text is selected for retyping.
    if (shift_->text().toInt() > kMaxDirectionYears) {
        prompter_.message(kDirectionShiftLimitMessage, MessageKind::Error);
        shift_->setFocus();
        shift_->selectAll();
        return;
    }
    request_.forward = !backward_->isChecked();
    request_.useAscDesc = groups_[0]->isChecked();
    request_.useMcIc = groups_[1]->isChecked();
    request_.useOtherHouses = groups_[2]->isChecked();
    request_.writeAspects = aspects_->isChecked();
    // 0 stands for Asc/Desc and 1 for MC/IC, leaving 2 for a cancel.
    request_.outcome = asc_->isChecked() ? 0 : 1;
    request_.startShift = shift_->text().toInt();
    // Cleared first so that a confirm without automatic mode never carries runs chosen earlier.
    request_.autoAscForward = request_.autoAscBackward = false;
    request_.autoIcForward = request_.autoIcBackward = false;
    if (automatic_->isChecked()) {
        // An empty years field gives 0.
        request_.autoYears = autoYears_->text().toInt();
        request_.autoAscForward = autoRuns_[0]->isChecked();
        request_.autoAscBackward = autoRuns_[1]->isChecked();
        request_.autoIcForward = autoRuns_[2]->isChecked();
        request_.autoIcBackward = autoRuns_[3]->isChecked();
    }
    accept();
}

}  // namespace horalun
