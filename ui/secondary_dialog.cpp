/*
 * Builds the secondary-direction dialog, which has a years field with minus and plus buttons, OK
 * and cancel, and fills the field from the years text kept in the orb settings. OK, or Enter in
 * the field, goes through confirm. confirm stores the text through remember and only then writes
 * the number into the caller's reference and closes with "D". The validator and the key filter
 * together keep the field to digits that do not start with zero.
 */
#include "ui/secondary_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/chart_calculation.h"
#include "data/settings_record.h"
#include "ui/dialog_heading.h"
#include "ui/guarded.h"

namespace horalun {

SecondaryDialog::SecondaryDialog(ChartSession& session, int& years, DialogOutcome& outcome,
                                 QWidget* parent)
    : RememberingDialog(session, outcome, parent), result_(years) {
    set_up_dialog(*this, QStringLiteral("Form9"),
                  QStringLiteral("Vstupní údaje pro výpočet sekundární direkce"), 380);

    auto* label = new QLabel(QStringLiteral(" &Počet let pro sekundární direkci:"), this);
    label->setGeometry(16, 48, 240, 22);
    years_ = new QLineEdit(this);
    years_->setObjectName(QStringLiteral("Edit1"));
    years_->setGeometry(260, 48, 50, 22);
    // Three characters and the digits-only validator allow values up to 999 when typed, which is
    // more than the plus button can reach.
    years_->setMaxLength(3);
    years_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    years_->installEventFilter(this);
    label->setBuddy(years_);
    minus_ = new QPushButton(QStringLiteral("-"), this);
    minus_->setGeometry(316, 48, 24, 22);
    plus_ = new QPushButton(QStringLiteral("+"), this);
    plus_->setGeometry(342, 48, 24, 22);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setGeometry(160, 92, 100, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Zr&ušit"), this);
    cancel_->setGeometry(268, 92, 100, 28);

    connect(minus_, &QPushButton::clicked, this, [this] {
        // An empty field or a value of 1 stops the step down, so the button never produces 0. For
        // example, 2 becomes 1 and then stays at 1.
        if (years_->text().isEmpty() || years_->text().toInt() == 1) return;
        years_->setText(QString::number(years_->text().toInt() - 1));
    });
    connect(plus_, &QPushButton::clicked, this, [this] {
        // The step up stops only after the value passes 200. So 200 becomes 201 and 201 stays,
        // while a typed 500 is left as it is.
        if (years_->text().isEmpty() || years_->text().toInt() > 200) return;
        years_->setText(QString::number(years_->text().toInt() + 1));
    });
    connect(ok_, &QPushButton::clicked, this, &SecondaryDialog::confirm);
    connect(years_, &QLineEdit::returnPressed, this, &SecondaryDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &SecondaryDialog::reject);

    // Any failure while reading the record is reported through the prompter, and the field then
    // stays empty.
    run_guarded(session_.prompter, [this] {
        years_->setText(QString::fromStdString(read_orb_settings(settings_).directionYears));
    });
    setFixedSize(390, 136);
    years_->setFocus();
}

bool SecondaryDialog::eventFilter(QObject* watched, QEvent* event) {
    // A "0" is refused as the first character of an empty field.
    if (watched == years_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true consumes the key press. A 0 typed after another digit still gets through,
        // so "1" followed by "0" gives "10".
        if (key->text() == QLatin1String("0") && years_->text().isEmpty()) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SecondaryDialog::confirm() {
    // With an empty field, OK and Enter do nothing and the dialog stays open.
    if (years_->text().isEmpty()) return;
    const std::string text = years_->text().toStdString();
    // If remember fails, neither the caller's years nor the outcome is touched and the dialog
    // stays open.
    if (!remember([&](OrbSettings& s) { s.directionYears = text; })) return;
    result_ = years_->text().toInt();
    confirmWith("D");
}

}  // namespace horalun
