// The button beside a chart's summer-time boxes that chooses how its clock is read (Central
// European time, local mean time, a zone of the tz database) and the label that says what the
// last calculation used.
#pragma once

#include <QLabel>
#include <QToolButton>
#include <functional>
#include <optional>

#include "core/clock_reading.h"
#include "data/clock_choice.h"

namespace horalun {

class ClockButton : public QToolButton {
    Q_OBJECT
  public:
    explicit ClockButton(QWidget* parent);

    // Shows a choice and what the last calculation of that chart used (none: not computed).
    void show_choice(const ClockChoice& choice, const std::optional<ClockUse>& used);
    // The label that replaces the summer and winter boxes when a zone or mean time decided.
    QLabel* usedLabel() const { return used_; }

    // Called with the choice the user made.
    std::function<void(const ClockChoice&)> chosen;
    // Asks for a zone name; the tests put in a stand-in. Empty: cancelled.
    std::function<QString(QWidget*, const QString& current)> askZone;

  private:
    void pick(const ClockChoice& choice);
    ClockChoice choice_;
    QLabel* used_;
};

// The button's short text of a choice: "SEČ", "SEČ vždy", "LMT", "New York".
QString clock_choice_caption(const ClockChoice& choice);

}  // namespace horalun
