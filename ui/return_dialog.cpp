/*
 * Builds the solar/lunar return form on top of RememberingDialog. The constructor fills the year
 * and month from the stored OrbSettings; the solar button hides the month row; confirm()
 * validates, stores the texts and then fills the ReturnRequest. A year is accepted only if its 1
 * January lies in the session ephemeris, and a lunar return also needs a month from 1 to 12. The
 * month field is read-only and changes only through its plus and minus buttons.
 */
#include "ui/return_dialog.h"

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

namespace {
QString q(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

ReturnDialog::ReturnDialog(ChartSession& session, ReturnRequest& request, DialogOutcome& outcome,
                           QWidget* parent)
    : RememberingDialog(session, outcome, parent), request_(request) {
    set_up_dialog(*this, QStringLiteral("Form8"),
                  QStringLiteral("Nastavení výpočtu pro solární / lunární horoskop"), 400);

    const auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    auto* yearLabel = new QLabel(QStringLiteral("Zadejte &rok pro výpočet:"), this);
    yearLabel->setGeometry(16, 48, 200, 22);
    year_ = new QLineEdit(this);
    year_->setObjectName(QStringLiteral("Edit1"));
    year_->setGeometry(220, 48, 60, 22);
    year_->setMaxLength(4);
    year_->setValidator(digits);
    yearLabel->setBuddy(year_);
    yearMinus_ = new QPushButton(QStringLiteral("-"), this);
    yearMinus_->setGeometry(286, 48, 24, 22);
    yearPlus_ = new QPushButton(QStringLiteral("+"), this);
    yearPlus_->setGeometry(312, 48, 24, 22);

    monthLabel_ = new QLabel(QStringLiteral("Zadejte &měsíc pro výpočet:"), this);
    monthLabel_->setGeometry(16, 80, 200, 22);
    month_ = new QLineEdit(this);
    month_->setObjectName(QStringLiteral("Edit2"));
    month_->setGeometry(220, 80, 60, 22);
    month_->setMaxLength(2);
    // Read-only, so the month changes only through its buttons, which keep a present value within
    // 1 to 12.
    month_->setReadOnly(true);
    month_->setValidator(digits);
    monthLabel_->setBuddy(month_);
    monthPlus_ = new QPushButton(QStringLiteral("+"), this);
    monthPlus_->setGeometry(286, 80, 24, 22);
    monthMinus_ = new QPushButton(QStringLiteral("-"), this);
    monthMinus_->setGeometry(312, 80, 24, 22);

    solar_ = new QRadioButton(QStringLiteral("&Solární horoskop"), this);
    solar_->setGeometry(16, 116, 180, 22);
    lunar_ = new QRadioButton(QStringLiteral("&Lunární horoskop"), this);
    lunar_->setGeometry(200, 116, 180, 22);

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setGeometry(196, 156, 100, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Zr&ušit"), this);
    cancel_->setGeometry(304, 156, 100, 28);

    connect(yearMinus_, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(yearPlus_, &QPushButton::clicked, this, [this] { stepYear(1); });
    connect(monthPlus_, &QPushButton::clicked, this, [this] { stepMonth(1); });
    connect(monthMinus_, &QPushButton::clicked, this, [this] { stepMonth(-1); });
    // Solar being on hides the month row, and switching to lunar shows it.
    connect(solar_, &QRadioButton::toggled, this, [this](bool on) { showMonth(!on); });
    connect(ok_, &QPushButton::clicked, this, &ReturnDialog::confirm);
    connect(year_, &QLineEdit::returnPressed, this, &ReturnDialog::confirm);
    connect(month_, &QLineEdit::returnPressed, this, &ReturnDialog::confirm);
    connect(cancel_, &QPushButton::clicked, this, &ReturnDialog::reject);

    // A failed read leaves both fields empty; the dialog still opens.
    run_guarded(session_.prompter, [this] {
        const OrbSettings s = read_orb_settings(settings_);
        year_->setText(q(s.solarYear));
        month_->setText(q(s.lunarMonth));
    });
    solar_->setChecked(true);
    showMonth(false);
    setFixedSize(420, 200);
    year_->setFocus();
}

void ReturnDialog::showMonth(bool shown) {
    for (QWidget* w : {static_cast<QWidget*>(monthLabel_), static_cast<QWidget*>(month_),
                       static_cast<QWidget*>(monthPlus_), static_cast<QWidget*>(monthMinus_)})
        w->setVisible(shown);
}

void ReturnDialog::stepYear(int delta) {
    // Only a full four-digit year is stepped; shorter input stays as typed.
    if (year_->text().size() < 4) return;
    year_->setText(QString::number(std::uint16_t(year_->text().toInt() + delta)));
}

void ReturnDialog::stepMonth(int delta) {
    // An empty month is not stepped, and a step leaving 1 to 12 is ignored: 12 plus one stays 12.
    if (month_->text().isEmpty()) return;
    const int m = month_->text().toInt() + delta;
    if (m >= 1 && m <= 12) month_->setText(QString::number(m));
}

void ReturnDialog::confirm() {
    const std::string yearText = year_->text().toStdString();
    bool yearValid = false;
    // && stops before stoi on an empty or over-long text; if the lookup fails, yearValid stays
    // false and the year message follows.
    run_guarded(session_.prompter, [&] {
        yearValid = !yearText.empty() && yearText.size() <= 4 &&
                    session_.ephemeris.has_day(serial_from_ymd(std::stoi(yearText), 1, 1));
    });
    if (!yearValid) {
        session_.prompter.message(kReturnYearMessage, MessageKind::Error);
        return;
    }
    const bool lunar = lunar_->isChecked();
    const QString monthText = month_->text().left(2);
    const int month = monthText.toInt();
    // Checked only for a lunar return; a solar confirm leaves the stored month untouched.
    if (lunar &&
        (monthText.isEmpty() || monthText == QLatin1String("0") || month < 1 || month > 12)) {
        session_.prompter.message(kReturnMonthMessage, MessageKind::Error);
        return;
    }
    // Stored before the request is filled: if the store refuses, the request stays as it was and
    // the dialog stays open.
    const bool stored = remember([&](OrbSettings& s) {
        s.solarYear = yearText;
        if (lunar) s.lunarMonth = monthText.toStdString();
    });
    if (!stored) return;
    request_.year = std::uint16_t(std::stoi(yearText));
    if (lunar) request_.month = std::uint16_t(month);
    request_.kind = lunar ? ReturnKind::Lunar : ReturnKind::Solar;
    // The code is "S" for both kinds; request_.kind tells them apart.
    confirmWith("S");
}

}  // namespace horalun
