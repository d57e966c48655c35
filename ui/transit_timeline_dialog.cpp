/*
 * A dialog that collects a start date, a number of years, an orb and a Mars switch, runs
 * compute_transit_timeline on the GUI thread and shows the result in a TimelineView inside a
 * scroll area. The computation reports each step through progressStep, which updates the bar, lets
 * events run at most every 20 ms and returns false once Stop, Escape or closing has set stop_.
 * While running_ is set the inputs are disabled, and closing waits through closePending_ until
 * compute ends. The dialog owns the timeline in an optional; the view keeps only a pointer, which
 * is set to null whenever the optional is cleared.
 */
#include "ui/transit_timeline_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/chart_calculation.h"
#include "search/aspect_search.h"
#include "ui/guarded.h"
#include "ui/key_filter.h"
#include "ui/picture_file_dialog.h"
#include "ui/qt_text.h"

namespace horalun {

namespace {
const QString kSaveCaption = QStringLiteral("Uložit obrázek časové osy");
}  // namespace

// The view does not own the timeline: the pointer must stay valid until the next call. With no
// timeline the widget is 1 x 1 rather than empty.
void TimelineView::show_timeline(const TransitTimeline* timeline,
                                 const TimelinePictureOptions& options) {
    timeline_ = timeline;
    options_ = options;
    setFixedSize(timeline ? timeline_picture_size(*timeline) : QSize(1, 1));
    update();
}

// The widget is fixed to the picture's own size, so the picture is painted at scale 1.
void TimelineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (timeline_) paint_transit_timeline(painter, QRectF(rect()), *timeline_, options_);
}

TransitTimelineDialog::TransitTimelineDialog(ChartSession& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      natal_(timeline_natal_points(session.state.natalLon, session.state.cusp)) {
    setObjectName(QStringLiteral("TransitTimelineDialog"));
    setWindowTitle(QStringLiteral("Časová osa tranzitů"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    setFont(font);
    // The same separator is used in the picture's dates and by the date edit's key filter.
    options_.dateSeparator = session.format.dateSeparator;

    auto* inputs = new QHBoxLayout;
    const auto labelled = [&](const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        inputs->addWidget(l);
        inputs->addWidget(w);
    };
    date_ = new QLineEdit(q(session.inputs.text(InputField::TransitDate)), this);
    date_->setObjectName(QStringLiteral("TimelineDate"));
    date_->setFixedWidth(100);
    // Keys typed in the date edit go through eventFilter first.
    date_->installEventFilter(this);
    labelled(QStringLiteral("&Počáteční datum:"), date_);
    years_ = new QSpinBox(this);
    years_->setObjectName(QStringLiteral("TimelineYears"));
    years_->setRange(1, kTimelineMaxYears);
    years_->setValue(1);
    labelled(QStringLiteral("Počet &let:"), years_);
    orb_ = new QDoubleSpinBox(this);
    orb_->setObjectName(QStringLiteral("TimelineOrb"));
    orb_->setDecimals(1);
    orb_->setRange(0.1, kTimelineMaxOrb);
    orb_->setSingleStep(0.5);
    orb_->setValue(kTimelineDefaultOrb);
    orb_->setSuffix(QStringLiteral("°"));
    labelled(QStringLiteral("&Orbis:"), orb_);
    mars_ = new QCheckBox(QStringLiteral("Tranzity &Marsu"), this);
    mars_->setObjectName(QStringLiteral("TimelineMars"));
    inputs->addWidget(mars_);
    compute_ = new QPushButton(QStringLiteral("&Vypočítat"), this);
    compute_->setObjectName(QStringLiteral("TimelineCompute"));
    compute_->setDefault(true);
    connect(compute_, &QPushButton::clicked, this, &TransitTimelineDialog::compute);
    inputs->addWidget(compute_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("TimelineProgress"));
    progress_->setTextVisible(false);
    progress_->setFixedWidth(160);
    progress_->hide();
    inputs->addWidget(progress_);
    stopButton_ = new QPushButton(QStringLiteral("Stop"), this);
    stopButton_->setObjectName(QStringLiteral("TimelineStop"));
    stopButton_->hide();
    // Stop only sets the flag; the computation sees it at its next progress step.
    connect(stopButton_, &QPushButton::clicked, this, [this] { stop_ = true; });
    inputs->addWidget(stopButton_);
    inputs->addStretch(1);

    view_ = new TimelineView;
    view_->setObjectName(QStringLiteral("TimelineView"));
    view_->show_timeline(nullptr, options_);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Base);
    scroll_->setWidget(view_);

    auto* bottom = new QHBoxLayout;
    status_ = new QLabel(QStringLiteral("Zvolte počáteční datum a počet let a stiskněte "
                                        "„Vypočítat“."),
                         this);
    status_->setObjectName(QStringLiteral("TimelineStatus"));
    bottom->addWidget(status_, 1);
    save_ = new QPushButton(QStringLiteral("&Uložit obrázek…"), this);
    save_->setObjectName(QStringLiteral("TimelineSave"));
    save_->setEnabled(false);
    connect(save_, &QPushButton::clicked, this, &TransitTimelineDialog::savePictureAs);
    bottom->addWidget(save_);
    close_ = new QPushButton(QStringLiteral("&Zavřít"), this);
    close_->setObjectName(QStringLiteral("TimelineClose"));
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    bottom->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(scroll_, 1);
    layout->addLayout(bottom);
    resize(1040, 640);

    // The default chooser proposes tranzity.png in the session's work directory; the suffix of the
    // chosen file selects the format when writing.
    chooseFile = [this] {
        return choose_picture_file(
            this, kSaveCaption,
            QDir(QString::fromStdString(session_.workDir)).filePath(QStringLiteral("tranzity.png")),
            {{QStringLiteral("Obrázek PNG (*.png)"), QStringLiteral("png")},
             {QStringLiteral("Obrázek SVG (*.svg)"), QStringLiteral("svg")},
             {QStringLiteral("Dokument PDF (*.pdf)"), QStringLiteral("pdf")}});
    };
}

bool TransitTimelineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == date_ && event->type() == QEvent::KeyPress) {
        const QChar separator = QChar::fromLatin1(session_.format.dateSeparator);
        // The key is swallowed when key_reaches_text reports that it would not reach the text;
        // only digits, the session's separator and space are accepted. With '.' as separator,
        // "1.5" can be typed but a letter cannot.
        return !key_reaches_text(static_cast<QKeyEvent*>(event), [&](QChar c) {
            return c.isDigit() || c == separator || c == u' ';
        });
    }
    return QDialog::eventFilter(watched, event);
}

void TransitTimelineDialog::setRunning(bool on) {
    running_ = on;
    for (QWidget* w : std::initializer_list<QWidget*>{date_, years_, orb_, mars_, compute_})
        w->setEnabled(!on);
    // Saving is possible only when idle and with a timeline.
    save_->setEnabled(!on && timeline_);
    progress_->setVisible(on);
    stopButton_->setVisible(on);
}

bool TransitTimelineDialog::progressStep(const ProgressStep& step) {
    // The range is reset only when the total changes, not at every step.
    if (progress_->maximum() != int(step.total)) progress_->setRange(0, int(step.total));
    progress_->setValue(int(step.done));
    // Handling the events costs more than a day's computation: at most every 20 ms.
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= 20) {
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }
    if (onProgress) onProgress(step);
    return !stop_;
}

void TransitTimelineDialog::compute() {
    // processEvents inside progressStep can deliver another call, such as the default button's
    // Enter, while a run is going on; it is ignored.
    if (running_) return;
    const auto from = parse_date_text(date_->text().toStdString(), session_.format);
    // An unreadable date leaves the previous timeline and picture as they were.
    if (!from) {
        session_.prompter.message(kSearchBadDateMessage, MessageKind::Confirmation);
        date_->setFocus();
        return;
    }
    TimelineRequest request;
    request.natal = natal_;
    request.fromDay = *from;
    request.years = years_->value();
    request.orb = orb_->value();
    request.mars = mars_->isChecked();
    // Summer time is used unless the session's dstMode is '1'.
    request.summerTime = session_.state.dstMode != '1';

    // The old timeline is dropped and the view cleared before the run, so a stopped or failed run
    // shows nothing.
    timeline_.reset();
    view_->show_timeline(nullptr, options_);
    stop_ = false;
    sinceEvents_.invalidate();
    // A 0..1 range until the first step supplies the real total.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    setRunning(true);
    TimelineOutcome outcome;
    // ok is false when the computation threw; outcome then keeps its default state.
    const bool ok = run_guarded(session_.prompter, [&] {
        outcome = compute_transit_timeline(
            session_.db, request, [this](const ProgressStep& s) { return progressStep(s); });
    });
    if (ok && outcome.ok()) {
        timeline_ = std::move(outcome.timeline);
        options_.title = q(timeline_heading(*timeline_,
                                            session_.inputs.text(InputField::NatalDate) + " " +
                                                session_.inputs.text(InputField::NatalTime),
                                            session_.format));
        status_->setText(
            timeline_->bars.empty()
                ? q(kTimelineEmptyText)
                : QStringLiteral("Počet tranzitů v orbisu: %1").arg(timeline_->bars.size()));
    } else {
        // A stop is reported here; other refusals come as the prompter message below.
        status_->setText(outcome.status == TimelineOutcome::Status::Stopped
                             ? QStringLiteral("Výpočet byl zastaven.")
                             : QString());
    }
    setRunning(false);
    view_->show_timeline(timeline(), options_);
    scroll_->ensureVisible(0, 0);
    // The focus goes to the input most likely at fault: the date when it lies outside the table,
    // otherwise the years.
    if (ok && !outcome.message.empty()) {
        session_.prompter.message(outcome.message, MessageKind::Information);
        (outcome.status == TimelineOutcome::Status::OutsideTable ? static_cast<QWidget*>(date_)
                                                                 : years_)
            ->setFocus();
    }
    // The close asked for during the run is done now that the computation has returned.
    if (closePending_) {
        closePending_ = false;
        close();
    }
}

bool TransitTimelineDialog::savePicture(const QString& path) {
    if (!timeline_) return false;
    QString error;
    if (write_timeline_picture(path, *timeline_, options_, &error)) return true;
    // The message written by write_timeline_picture is shown as a warning.
    session_.prompter.message(error.toStdString(), MessageKind::Warning);
    return false;
}

void TransitTimelineDialog::savePictureAs() {
    if (!timeline_ || running_) return;
    // No chooser, or an empty path from a cancelled choice, saves nothing.
    const QString path = chooseFile ? chooseFile() : QString();
    if (!path.isEmpty()) savePicture(path);
}

void TransitTimelineDialog::closeEvent(QCloseEvent* event) {
    // A computation processing events would come back into a destroyed dialog: it is stopped
    // first and the dialog closes when it has ended.
    if (running_) {
        stop_ = true;
        closePending_ = true;
        // The close is ignored for now; compute calls close() once the run has ended.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TransitTimelineDialog::reject() {
    // Escape and other rejects during a run stop it in the same way and close the dialog after the
    // run.
    if (running_) {
        stop_ = true;
        closePending_ = true;
        return;
    }
    QDialog::reject();
}

}  // namespace horalun
