/*
 * Builds the clock menu button and the label that goes with it. Each of the four menu entries
 * hands a ClockChoice to the `chosen` callback through pick. The zone entry first asks for a name
 * through the replaceable askZone and passes it on only when parse_clock_choice reads it as a
 * zone. show_choice sets the caption and tooltip from a choice and shows the label only when the
 * last calculation used a zone or mean time. The label is created on the button's parent, not on
 * the button, and starts hidden.
 */
#include "ui/clock_button.h"

#include <QInputDialog>
#include <QMenu>

#include "data/time_zone.h"
#include "ui/qt_text.h"

namespace horalun {

namespace {

const char* kCzechItem =
    "Středoevropský čas, letní čas podle tabulky (před 1.10.1891 místní "
    "střední čas)";
const char* kCetItem = "Středoevropský čas i před 1.10.1891";
const char* kMeanItem = "Místní střední čas podle zeměpisné délky";
const char* kZoneItem = "Časové pásmo…";

// Offers every known zone name in an editable list, so a name that is not listed can still be
// typed.
QString ask_zone_name(QWidget* parent, const QString& current) {
    QStringList zones;
    for (const std::string& z : time_zone_names()) zones << q(z);
    bool ok = false;
    // A current name not in the list gives indexOf -1, so the first zone is preselected.
    const int at = std::max(0, int(zones.indexOf(current)));
    const QString zone = QInputDialog::getItem(
        parent, QStringLiteral("Časové pásmo"),
        QStringLiteral("Zákonný čas pásma (např. Europe/Vienna, America/New_York):"), zones, at,
        true, &ok);
    // A cancelled dialog gives an empty string, which the menu entry treats as no choice.
    return ok ? zone.trimmed() : QString();
}

}  // namespace

QString clock_choice_caption(const ClockChoice& choice) {
    switch (choice.kind) {
        case ClockChoice::Kind::Czech:
            return QStringLiteral("SEČ");
        case ClockChoice::Kind::CentralEuropean:
            return QStringLiteral("SEČ vždy");
        case ClockChoice::Kind::MeanTime:
            return QStringLiteral("LMT");
        case ClockChoice::Kind::Zone:
            break;
    }
    // A zone's caption is the last path part with underscores as spaces: "America/New_York" gives
    // "New York".
    QString city = q(choice.zone).section(QLatin1Char('/'), -1);
    return city.replace(QLatin1Char('_'), QLatin1Char(' '));
}

ClockButton::ClockButton(QWidget* parent) : QToolButton(parent), used_(new QLabel(parent)) {
    askZone = ask_zone_name;
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    used_->hide();
    auto* menu = new QMenu(this);
    menu->addAction(QString::fromUtf8(kCzechItem), this, [this] { pick({}); });
    menu->addAction(QString::fromUtf8(kCetItem), this, [this] {
        pick({ClockChoice::Kind::CentralEuropean, {}});
    });
    menu->addAction(QString::fromUtf8(kMeanItem), this, [this] {
        pick({ClockChoice::Kind::MeanTime, {}});
    });
    menu->addAction(QString::fromUtf8(kZoneItem), this, [this] {
        const QString zone = askZone(this, q(choice_.zone));
        if (zone.isEmpty()) return;
        // A typed name that does not parse, or parses to another kind than a zone, is dropped
        // without a message.
        if (const auto c = parse_clock_choice(zone.toStdString());
            c && c->kind == ClockChoice::Kind::Zone)
            pick(*c);
    });
    setMenu(menu);
}

void ClockButton::pick(const ClockChoice& choice) {
    if (chosen) chosen(choice);
}

void ClockButton::show_choice(const ClockChoice& choice, const std::optional<ClockUse>& used) {
    choice_ = choice;
    setText(clock_choice_caption(choice));
    QString tip = choice.kind == ClockChoice::Kind::Zone
                      ? QStringLiteral("Zákonný čas pásma %1").arg(q(choice.zone))
                  : choice.kind == ClockChoice::Kind::Czech ? QString::fromUtf8(kCzechItem)
                  : choice.kind == ClockChoice::Kind::CentralEuropean
                      ? QString::fromUtf8(kCetItem)
                      : QString::fromUtf8(kMeanItem);
    // The label is shown only for a zone or for mean time, while the tooltip names whatever was
    // used.
    const bool own = used && (!used->zone.empty() || used->meanTime);
    if (used) tip += QStringLiteral("\nPoužito: ") + q(used->label());
    setToolTip(tip);
    used_->setVisible(own);
    if (own) {
        used_->setText(q((used->meanTime ? std::string("LMT") : used->abbreviation) + ", " +
                         utc_offset_text(used->utOffset)));
        used_->setToolTip(q(used->label()));
    }
}

}  // namespace horalun
