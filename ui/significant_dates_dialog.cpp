/*
 * Collects a start date, a number of years and a set of nine bodies, and hands them back through
 * the caller's SignificantDatesRequest. The constructor places every widget at a fixed position
 * and wires the date and year buttons. It then fills the years and the body boxes from the
 * settings record. checkBodies keeps OK enabled only while a body is ticked. confirm first checks
 * the date against the session's date format and the ephemeris range, then checks the years, and
 * stores the years and bodies through remember. Only after all of that does it write request_ and
 * confirm with "N".
 */
#include "ui/significant_dates_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "core/chart_calculation.h"
#include "data/settings_record.h"
#include "data/text_format.h"
#include "ui/dialog_heading.h"
#include "ui/guarded.h"

namespace horalun {

SignificantDatesDialog::SignificantDatesDialog(ChartSession& session, const std::string& startDate,
                                               SignificantDatesRequest& request,
                                               DialogOutcome& outcome, QWidget* parent)
    : RememberingDialog(session, outcome, parent), request_(request) {
    set_up_dialog(*this, QStringLiteral("Form10"),
                  QStringLiteral("Zadání počtu let pro zjištění významných dnů"), 400);

    auto* dateLabel = new QLabel(QStringLiteral("Počáteční rok:"), this);
    dateLabel->setGeometry(16, 48, 180, 22);
    date_ = new QLineEdit(this);
    date_->setObjectName(QStringLiteral("Edit1"));
    date_->setGeometry(200, 48, 100, 22);
    date_->setMaxLength(12);
    // The separator comes from the session's date format and is escaped, so a character such as
    // '.' matches literally inside the character class. The validator then admits only digits,
    // spaces and that separator, for example "12.3.2024" when the separator is '.'.
    const QString separator =
        QRegularExpression::escape(QString(QChar(session.format.dateSeparator)));
    date_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ") + separator + QStringLiteral("]*")), this));
    dateMinus_ = new QPushButton(QStringLiteral("-"), this);
    dateMinus_->setGeometry(306, 48, 24, 22);
    datePlus_ = new QPushButton(QStringLiteral("+"), this);
    datePlus_->setGeometry(332, 48, 24, 22);
    const char* stepCaptions[] = {"Den", "Měsíc", "Rok"};
    for (int i = 0; i < 3; ++i) {
        steps_[size_t(i)] = new QRadioButton(QString::fromUtf8(stepCaptions[i]), this);
        steps_[size_t(i)]->setGeometry(200 + i * 70, 76, 68, 22);
    }
    // Month is the default step for the date's minus and plus buttons.
    steps_[1]->setChecked(true);

    auto* yearsLabel = new QLabel(QStringLiteral("Kolik let chcete zobrazit?:"), this);
    yearsLabel->setGeometry(16, 110, 180, 22);
    years_ = new QLineEdit(this);
    years_->setObjectName(QStringLiteral("Edit2"));
    years_->setGeometry(200, 110, 50, 22);
    // Two digits hold at most 99, the same upper bound that confirm checks.
    years_->setMaxLength(2);
    years_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    yearsMinus_ = new QPushButton(QStringLiteral("-"), this);
    yearsMinus_->setGeometry(256, 110, 24, 22);
    yearsPlus_ = new QPushButton(QStringLiteral("+"), this);
    yearsPlus_->setGeometry(282, 110, 24, 22);

    const char* bodyCaptions[] = {"Merkur", "Venuše", "Mars",  "Jupiter", "Saturn",
                                  "Uran",   "Neptun", "Pluto", "Chiron"};
    for (int i = 0; i < 9; ++i) {
        bodies_[size_t(i)] = new QCheckBox(QString::fromUtf8(bodyCaptions[i]), this);
        bodies_[size_t(i)]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        // Three columns of 120 px and three rows of 26 px: body i = 4 goes to column 1, row 1, at
        // (136, 172).
        bodies_[size_t(i)]->setGeometry(16 + (i % 3) * 120, 146 + (i / 3) * 26, 116, 22);
        connect(bodies_[size_t(i)], &QCheckBox::clicked, this,
                &SignificantDatesDialog::checkBodies);
    }

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setGeometry(196, 236, 100, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Zr&ušit"), this);
    cancel_->setGeometry(304, 236, 100, 28);

    connect(dateMinus_, &QPushButton::clicked, this, [this] { stepDate(-1); });
    connect(datePlus_, &QPushButton::clicked, this, [this] { stepDate(1); });
    connect(yearsMinus_, &QPushButton::clicked, this, [this] {
        // An empty field is left alone, and the value never goes below 1 through this button.
        if (years_->text().isEmpty() || years_->text().toInt() <= 1) return;
        years_->setText(QString::number(years_->text().toInt() - 1));
    });
    connect(yearsPlus_, &QPushButton::clicked, this, [this] {
        // Stops at 12, so the button raises no further; values from 13 to 99 can still be typed
        // and pass confirm.
        if (years_->text().isEmpty() || years_->text().toInt() >= 12) return;
        years_->setText(QString::number(years_->text().toInt() + 1));
    });
    connect(ok_, &QPushButton::clicked, this, &SignificantDatesDialog::confirm);
    // Enter in either edit also runs confirm, which returns at once while OK is disabled, so Enter
    // cannot get past the body check.
    connect(date_, &QLineEdit::returnPressed, this, &SignificantDatesDialog::confirm);
    connect(years_, &QLineEdit::returnPressed, this, &SignificantDatesDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &SignificantDatesDialog::reject);

    date_->setText(QString::fromStdString(startDate));
    run_guarded(session_.prompter, [this] {
        const OrbSettings s = read_orb_settings(settings_);
        years_->setText(QString::fromStdString(s.significantYears));
        for (size_t i = 0; i < 9; ++i) bodies_[i]->setChecked(s.significantBodies[i]);
    });
    // Runs after the stored bodies are set, so OK starts disabled when the record has no body
    // ticked.
    checkBodies();
    setFixedSize(420, 280);
    years_->setFocus();
}

void SignificantDatesDialog::checkBodies() {
    ok_->setEnabled(std::any_of(bodies_.begin(), bodies_.end(),
                                [](const QCheckBox* b) { return b->isChecked(); }));
}

void SignificantDatesDialog::stepDate(int direction) {
    const std::string text = date_->text().toStdString();
    // Texts of fewer than four characters are left as they are, without parsing.
    if (text.size() < 4) return;
    run_guarded(session_.prompter, [&] {
        const auto serial = parse_date_text(text, session_.format);
        // An unparsable date, or a day outside the ephemeris, leaves the text unchanged.
        if (!serial || !session_.ephemeris.has_day(*serial)) return;
        // The day step adds direction to the serial day. The month step uses add_months. The year
        // step uses add_months with 12 × direction, so one press of minus in year mode moves the
        // date back 12 months.
        const int moved = steps_[0]->isChecked()   ? *serial + direction
                          : steps_[1]->isChecked() ? add_months(*serial, direction)
                                                   : add_months(*serial, 12 * direction);
        date_->setText(QString::fromStdString(format_date_text(moved, session_.format)));
    });
}

void SignificantDatesDialog::confirm() {
    // Guards the Enter paths, which reach confirm even while the button is disabled.
    if (!ok_->isEnabled()) return;
    SignificantDatesRequest r;
    r.startDate = date_->text().toStdString();
    bool dateValid = false;
    run_guarded(session_.prompter, [&] {
        const auto serial = parse_date_text(r.startDate, session_.format);
        // Empty text counts as invalid. dateValid keeps its false default if the guarded block
        // does not finish, so a failing parse also ends in the start-date error.
        dateValid = !r.startDate.empty() && serial && session_.ephemeris.has_day(*serial);
    });
    if (!dateValid) {
        session_.prompter.message(kRetroStartMessage, MessageKind::Error);
        return;
    }
    // Only the first two characters count. "0" and "00" both give 0, which years < 1 rejects.
    const QString yearsText = years_->text().left(2);
    const int years = yearsText.toInt();
    if (yearsText.isEmpty() || yearsText == QLatin1String("0") || years < 1 || years > 99) {
        session_.prompter.message(kRetroYearsMessage, MessageKind::Error);
        return;
    }
    r.years = years;
    for (size_t i = 0; i < 9; ++i) r.bodies[i] = bodies_[i]->isChecked();
    // The years and bodies are stored in the settings record before anything goes back to the
    // caller. If storing fails, request_ stays untouched and no outcome is set here.
    const bool stored = remember([&](OrbSettings& s) {
        s.significantYears = years_->text().toStdString();
        s.significantBodies = r.bodies;
    });
    if (!stored) return;
    // request_ is written only after the date, the years and the store have all succeeded.
    request_ = r;
    confirmWith("N");
}

}  // namespace horalun
