// The dialog of the transit timeline, opened from the window of astrological calculations: the
// timeline of the main chart from a chosen date over a number of years, drawn in a scrolled
// picture and saved as PNG, SVG or PDF.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "predict/transit_timeline.h"
#include "ui/timeline_picture.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;

namespace horalun {

class ChartSession;

// The picture at its own size, for a scroll area.
class TimelineView : public QWidget {
  public:
    explicit TimelineView(QWidget* parent = nullptr) : QWidget(parent) {}
    void show_timeline(const TransitTimeline* timeline, const TimelinePictureOptions& options);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const TransitTimeline* timeline_ = nullptr;
    TimelinePictureOptions options_;
};

class TransitTimelineDialog : public QDialog {
    Q_OBJECT
  public:
    // Takes the natal points of the chart last computed in `session`.
    explicit TransitTimelineDialog(ChartSession& session, QWidget* parent = nullptr);

    QLineEdit* dateEdit() const { return date_; }
    QSpinBox* yearsBox() const { return years_; }
    QDoubleSpinBox* orbBox() const { return orb_; }
    QCheckBox* marsBox() const { return mars_; }
    QPushButton* computeButton() const { return compute_; }
    QPushButton* saveButton() const { return save_; }
    QLabel* statusLabel() const { return status_; }
    TimelineView* view() const { return view_; }
    // The timeline shown, none before the first computation or after a refused or stopped one.
    const TransitTimeline* timeline() const { return timeline_ ? &*timeline_ : nullptr; }
    const TimelinePictureOptions& pictureOptions() const { return options_; }

    // "&Vypočítat": checks the inputs and computes, with the progress bar and "Stop".
    void compute();
    // Writes the picture; false after showing the message.
    bool savePicture(const QString& path);
    // "&Uložit obrázek…": asks for the file (replaceable in tests) and saves.
    void savePictureAs();
    std::function<QString()> chooseFile;
    // Called once a day of a computation, after the events; tests press "Stop" from it.
    std::function<void(const ProgressStep&)> onProgress;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool progressStep(const ProgressStep& step);
    void setRunning(bool on);

    ChartSession& session_;
    std::vector<TimelineNatalPoint> natal_;
    std::optional<TransitTimeline> timeline_;
    TimelinePictureOptions options_;
    bool running_ = false;
    bool stop_ = false;
    bool closePending_ = false;
    QElapsedTimer sinceEvents_;

    QLineEdit* date_ = nullptr;
    QSpinBox* years_ = nullptr;
    QDoubleSpinBox* orb_ = nullptr;
    QCheckBox* mars_ = nullptr;
    QPushButton* compute_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    TimelineView* view_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace horalun
