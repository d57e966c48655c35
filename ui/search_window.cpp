/*
 * Builds the aspect-search window: a tabbed dialog whose first page edits a list of search rows
 * and runs the AspectSearch engine over them, and whose second page shows natal midpoints.
 * Handlers lead into execute(), which locks the controls, runs the engine with a progress callback
 * that pumps the event loop, then restores the controls and shows the outcome. Handover to the
 * main window goes through session_.window: the transfer code, date, time and aspect filter are
 * written there. A close asked for during a run is postponed until the run ends.
 */
#include "ui/search_window.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>

#include "core/chart_calculation.h"
#include "ui/guarded.h"
#include "ui/key_filter.h"
#include "ui/qt_text.h"
#include "ui/search_window_layout.h"
#include "ui/sign_glyph.h"
#include "ui/transit_timeline_dialog.h"

namespace horalun {

using namespace search_window_layout;

SearchWindow::SearchWindow(ChartSession& session, QWidget* parent)
    : QDialog(parent),
      session_(session),
      glyphs_(QString::fromStdString(session.workDir)),
      transitMode_(session.state.transitMode),
      southNode_(session.inputs.box(Box::SouthNode)),
      fortune_(session.inputs.box(Box::Fortune)),
      search_(std::make_unique<AspectSearch>(session.db,
                                             [&] {
                                                 // The immediately called lambda builds the engine's
                                                 // chart from the chart state, with the south-node
                                                 // and fortune flags read from the inputs copied in.
                                                 SearchChart chart =
                                                     SearchChart::from(session.state);
                                                 chart.southNodeShown = southNode_;
                                                 chart.fortuneShown = fortune_;
                                                 return chart;
                                             }())),
      list_(session.state, session.state.transitMode, southNode_, fortune_),
      midpoints_(session.state.natalLon, southNode_, fortune_) {
    setObjectName(QStringLiteral("Vypocty_form"));
    setWindowTitle(QStringLiteral("Výpočty aspektů a poloh planet"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    setFont(font);
    // The handover code starts at "0"; handOverSelected writes "1" and hovering "2" or "3".
    session_.window.transferCode = "0";

    pages_ = new QTabWidget(this);
    pages_->setGeometry(0, 0, 1201, 628);
    searchPage_ = new QWidget;
    auto* midpointPage = new QWidget;
    pages_->addTab(searchPage_, QStringLiteral("Výpočty &aspektů"));
    pages_->addTab(midpointPage, QStringLiteral("&Poloviční vzdálenosti"));
    buildSearchPage(searchPage_);
    buildMidpointPage(midpointPage);
    connect(pages_, &QTabWidget::currentChanged, this, &SearchWindow::pageChanged);
    placeOnScreen({1201, 628}, {100, 80});

    // Installed on the engine's results, so it runs on every change, also in the middle of a run;
    // the destructor removes it.
    search_->results.changed = [this] {
        model2_->sync(true);
        // A row found earlier in the day than rows listed before it goes in among them.
        const size_t at = search_->results.last_inserted();
        // Example: with 10 rows, an insert at 3 marks rows 3 to 9 changed, while an insert at 9,
        // the end, needs no such call.
        if (at + 1 < search_->results.size()) model2_->rowsChangedFrom(int(at));
        // From the 18th hit on the grid shows each appended line.
        if (search_->state.hits > 17) grid2_->viewport()->update();
        refreshResultsEnabling();
    };
    refreshList();
    applyControls();
    refreshResultsEnabling();

    connect(&timer_, &QTimer::timeout, this, &SearchWindow::timerTick);
    // timerTick stops the timer first, so it fires once, half a second after opening.
    timer_.start(500);
}

SearchWindow::~SearchWindow() {
    // Removed first so that no later change on the engine calls into a window being destroyed.
    search_->results.changed = nullptr;
    // The grids' models read the lists, which go before the base class deletes its children.
    delete pages_;
}

// Each row's labels move to the row's top and follow its visibility; hidden rows keep their old
// text, and cells 2 and 3 are not written here.
void SearchWindow::showMidpoints() {
    for (int r = 0; r < kMidpointRowCount; ++r) {
        const MidpointRow& row = midpoints_.rows()[size_t(r)];
        auto& cells = midpointRows_[size_t(r)].cells;
        for (QLabel* l : cells) {
            l->move(l->x(), row.top);
            l->setVisible(row.visible);
        }
        if (!row.visible) continue;
        const QPixmap& lum = glyphs_.pixmap(q(row.luminaryGlyph));
        cells[0]->setPixmap(lum);
        cells[1]->setText(q(row.luminaryCaption));
        cells[4]->setText(q(row.nearPoint.position));
        cells[5]->setText(q(row.nearPoint.sign));
        load_sign_glyph(row.nearPoint.sign, cells[6], glyphs_);
        cells[7]->setText(q(row.farPoint.position));
        cells[8]->setText(q(row.farPoint.sign));
        load_sign_glyph(row.farPoint.sign, cells[9], glyphs_);
    }
}

// The midpoint page narrows the window to 500 and returns to the Sun view, recomputing only when
// the view was not Sun already and choose() succeeds; back on the search page the full width and
// the plus button return.
void SearchWindow::pageChanged(int index) {
    if (index == 1) {
        setFixedSize(500, height());
        pages_->resize(500, pages_->height());
        sunView_->setChecked(true);
        if (midpoints_.view() != Luminary::Sun && midpoints_.choose(Luminary::Sun)) showMidpoints();
    } else {
        setFixedSize(1201, height());
        pages_->resize(1201, pages_->height());
        plus_->setChecked(true);
    }
}

void SearchWindow::timerTick() {
    timer_.stop();
    // Work here happens only while firstTick is set, and the flag is then cleared, so any later
    // call does nothing.
    if (!search_->state.firstTick) return;
    list_.first_tick();
    {
        // Blocking the signals keeps the edit's change handlers from reacting to this text.
        const QSignalBlocker block(edit2_);
        edit2_->setText(q(list_.angle_text()));
    }
    search_->state.firstTick = false;
    applyControls();
}

void SearchWindow::refreshList() {
    model1_->sync(false);
}

void SearchWindow::refreshResultsEnabling() {
    // Clearing and saving need results and no run; browsing is also allowed while browse mode is
    // on, so the button can switch back.
    const bool any = search_->results.has_results() && !search_->state.running;
    clearResults_->setEnabled(any);
    saveButton_->setEnabled(any);
    browseButton_->setEnabled(search_->results.has_results() || search_->state.browse);
}

void SearchWindow::refreshHeaders() {
    // Columns 0 to 5 are the six result columns; titles may change with counting mode, so the
    // widths are fitted again.
    emit model2_->headerDataChanged(Qt::Horizontal, 0, 5);
    fitResultColumns();
}

// Derives every enabled and visible flag from the list's controls and the engine state; call it
// after a change to either. Manual-insert mode gates the insert widgets, and a run disables
// search, panel1, counting and timeline.
void SearchWindow::applyControls() {
    const ListControls& c = list_.controls();
    const bool running = search_->state.running;
    const bool manual = c.manualInserts;
    runButton_->setEnabled(c.search && !running);
    deleteLine_->setEnabled(c.deleteLine);
    deleteAll_->setEnabled(c.deleteAll);
    insertClassical_->setEnabled(c.classicalInsert && manual);
    for (QCheckBox* b : classical_) b->setEnabled(c.classicalBoxes && manual);
    for (QWidget* w : std::initializer_list<QWidget*>{combo1_, combo2_, edit2_, insertSingle_,
                                                      insertAll_, standard_})
        w->setEnabled(manual);
    for (QPushButton* b : bodyButtons_) b->setEnabled(manual);
    for (QPushButton* b : lunations_) b->setEnabled(manual);
    for (QCheckBox* b : everything_) {
        b->setEnabled(manual);
        b->setVisible(c.everythingBoxesShown);
    }
    standard_->setVisible(c.standardAspectsShown && !search_->state.counting);
    bodyButtons_[13]->setVisible(c.southNodeCommandShown);
    for (QPushButton* b : lunations_) b->setVisible(c.lunationsShown);
    edit3_->setEnabled(!search_->state.counting);
    panel1_->setEnabled(!running);
    countButton_->setEnabled(!running);
    timelineButton_->setEnabled(!running);
}

void SearchWindow::showListMessage(const std::optional<ListMessage>& m) {
    if (!m) return;
    session_.prompter.message(m->text, m->kind);
    if (m->focus == ListMessage::Focus::Angle) edit2_->setFocus();
    if (m->focus == ListMessage::Focus::Spread) combo3_->setFocus();
}

void SearchWindow::afterInsert() {
    list_.enable_list_commands();
    refreshList();
    applyControls();
}

bool SearchWindow::progressStep(const ProgressStep& step) {
    // The range is set only when the total changes, so the bar is not reset on each day.
    if (progress_->maximum() != int(step.total)) progress_->setRange(0, int(step.total));
    progress_->setValue(int(step.done));
    // When counting reaches its total, the waiting label is painted at once, since events are
    // handled here at most every 20 ms.
    if (search_->state.counting && step.total > 0 && step.done >= step.total) {
        waiting_->show();
        waiting_->repaint();
    }
    // Each day ends at a point where events may be handled; handling them costs about 0.1 ms,
    // more than a day's search, so it is done when 20 ms have passed since the last time.
    if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= 20) {
        QCoreApplication::processEvents();
        sinceEvents_.start();
    }
    if (onProgress) onProgress(step);
    // Returning false asks the engine to stop; closeEvent and reject set the flag.
    return !search_->state.stop;
}

void SearchWindow::execute(
    const std::function<SearchOutcome(SearchInputs&, const ProgressCallback&)>& run) {
    if (search_->state.running) return;
    // The engine gets the inputs by reference and may rewrite them; the years and filter-days
    // texts are written back into their fields afterwards.
    SearchInputs inputs{edit1_->text().toStdString(), edit3_->text().toStdString(),
                        filter_->isChecked(), edit4_->text().toStdString()};
    progress_->setRange(0, 1);
    progress_->setValue(0);
    sinceEvents_.invalidate();
    progress_->show();
    stop_->show();
    list_.set_running(true);
    // The engine sets its own running flag; the controls show it from the first day on.
    search_->state.running = true;
    applyControls();
    refreshResultsEnabling();
    // Cleared again so the engine starts from a stopped state.
    search_->state.running = false;
    SearchOutcome out;
    // If run fails, run_guarded reports it and the outcome is not shown; the controls are restored
    // either way.
    const bool ok = run_guarded(session_.prompter, [&] {
        out = run(inputs, [this](const ProgressStep& s) { return progressStep(s); });
    });
    list_.set_running(false);
    search_->state.running = false;
    progress_->setValue(0);
    progress_->hide();
    stop_->hide();
    waiting_->hide();
    edit3_->setText(q(inputs.years));
    edit4_->setText(q(inputs.filterDays));
    model2_->sync(false);
    grid2_->viewport()->update();
    applyControls();
    refreshResultsEnabling();
    refreshHeaders();
    if (ok) showOutcome(out);
    // A close asked for during the run is carried out now that the run is over.
    if (closePending_) {
        closePending_ = false;
        close();
    }
}

void SearchWindow::showOutcome(const SearchOutcome& out) {
    using S = SearchOutcome::Status;
    // An empty message means nothing to report. BadDate and BadYears go out as a confirmation,
    // others as information, and focus moves to the field concerned.
    if (out.message.empty()) return;
    if (out.row >= 0) grid1_->selectRow(out.row);
    const bool box = out.status == S::BadDate || out.status == S::BadYears;
    session_.prompter.message(out.message,
                              box ? MessageKind::Confirmation : MessageKind::Information);
    if (out.status == S::BadDate) edit1_->setFocus();
    if (out.status == S::BadYears || out.status == S::OutsideTable) edit3_->setFocus();
}

void SearchWindow::runSearch() {
    if (search_->state.running) return;
    // The rows are copied into the lambda, so list edits handled during the run's event processing
    // do not change what is searched.
    const std::vector<SearchRow> rows = list_.search_rows();
    execute([this, rows](SearchInputs& in, const ProgressCallback& p) {
        return search_->run_search(rows, in, p);
    });
}

// Clears results and list, inserts the single lunation row, runs it, then empties the list again
// so the row does not stay behind. The fertile kind first pre-fills Slunce and Měsíc and takes its
// angle from that text.
void SearchWindow::runLunation(Lunation kind) {
    if (search_->state.running || !list_.controls().manualInserts) return;
    search_->results.clear();
    search_->state.resultIndex = 0;
    list_.delete_all();
    if (kind == Lunation::Fertile) {
        combo1_->setCurrentText(QStringLiteral("Slunce"));
        combo2_->setCurrentText(QStringLiteral("Měsíc"));
        list_.select_first("Slunce");
        list_.select_second("Měsíc");
        edit2_->setText(q(list_.angle_text()));
    }
    SearchRow row = lunation_row(kind, search_->chart());
    if (kind == Lunation::Fertile) {
        // The command takes the angle field's text, as the pre-fill has just written it.
        if (const auto angle = parse_angle_text(list_.angle_text())) {
            row.angle = *angle;
            row.angleText = list_.angle_text();
        }
    }
    list_.vloz_radek(row);
    afterInsert();
    execute([this, row](SearchInputs& in, const ProgressCallback& p) {
        return search_->run_search({row}, in, p);
    });
    list_.delete_all();
    refreshList();
    applyControls();
}

void SearchWindow::runCounting() {
    if (search_->state.running || !search_->state.counting) return;
    CountSettings settings;
    settings.harmonious = plus_->isChecked();
    settings.conjunctions = conjunctions_->isChecked();
    settings.atLeast = min_->isChecked();
    settings.threshold = edit5_->text().toStdString();
    // The counting rows are appended only for this run and removed after it.
    list_.append_counting_rows(settings.harmonious, settings.conjunctions);
    refreshList();
    // settings is captured by reference; execute returns before settings goes out of scope, and a
    // threshold rewritten by the run is shown again in edit5_.
    execute([this, &settings](SearchInputs& in, const ProgressCallback& p) {
        return run_counting(*search_, settings, in, p);
    });
    edit5_->setText(q(settings.threshold));
    list_.delete_all();
    refreshList();
    applyControls();
}

void SearchWindow::setCounting(bool on) {
    // During a run the box is put back to the engine's mode, with its signals blocked so this
    // handler is not entered again.
    if (search_->state.running) {
        const QSignalBlocker block(counting_);
        counting_->setChecked(search_->state.counting);
        return;
    }
    list_.set_counting_mode(on);
    set_counting_mode(*search_, on);
    search_->state.resultIndex = 0;
    countButton_->setVisible(on);
    for (QWidget* w :
         std::initializer_list<QWidget*>{min_, max_, conjunctions_, edit5_, plus_, minus_})
        w->setEnabled(on);
    // Entering counting mode sets the years field to 1.
    if (on) edit3_->setText(QStringLiteral("1"));
    refreshList();
    applyControls();
    refreshResultsEnabling();
    refreshHeaders();
    panel5_->setVisible(on && search_->state.browse);
}

// Switches between the full window and a narrow strip showing only the results, and hands the
// selected result over when entering the strip.
void SearchWindow::setBrowse(bool on) {
    SearchWindowState& st = search_->state;
    QFont gridFont = grid2_->font();
    for (QWidget* w :
         std::initializer_list<QWidget*>{closeButton_, panel3_, panel1_, clearResults_, filter_,
                                         filterLabel_, edit4_, timelineButton_})
        w->setVisible(!on);
    saveButton_->setVisible(!on);
    if (on) {
        title_->setText(QStringLiteral("Prohlížení výsledků"));
        gridFont.setPixelSize(9);
        grid2_->setFont(gridFont);
        fitResultColumns();
        // The strip is as wide as the six columns, so that the time and the signs show.
        const int gridWidth = grid2_->horizontalHeader()->length() + 2 * grid2_->frameWidth() +
                              grid2_->verticalScrollBar()->sizeHint().width();
        // Example: a grid 400 wide gives a strip of 417; a grid 200 wide still gets the minimum of
        // 270.
        const int stripWidth = std::max(270, gridWidth + 17);
        panel2_->setGeometry(4, panel2_->y(), gridWidth + 5, panel2_->height());
        grid2_->setGeometry(4, grid2_->y(), gridWidth, grid2_->height());
        placeOnScreen({stripWidth, 720}, {800, 0});
        pages_->setGeometry(0, 0, stripWidth, height() - 20);
        browseButton_->move(16, browseButton_->y());
        browseButton_->setText(QStringLiteral("Vrátit zpět"));
        closeStrip_->show();
        st.browse = true;
        panel4_->show();
        panel5_->setVisible(st.counting);
        image41_->setVisible(southNode_);
        image40_->setVisible(fortune_);
        // image41_ sits further right when image40_ shows beside it.
        if (fortune_)
            image41_->move(145, image41_->y());
        else if (southNode_)
            image41_->move(117, image41_->y());
    } else {
        title_->setText(q(transitMode_ ? kTransitTitle : kNatalTitle));
        panel2_->setGeometry(512, panel2_->y(), 649, panel2_->height());
        grid2_->setGeometry(18, grid2_->y(), 615, grid2_->height());
        gridFont.setPixelSize(11);
        grid2_->setFont(gridFont);
        fitResultColumns();
        placeOnScreen({1201, 628}, {100, 80});
        pages_->setGeometry(0, 0, 1201, 628);
        browseButton_->move(143, browseButton_->y());
        browseButton_->setText(QStringLiteral("Prohlížet horoskop"));
        closeStrip_->hide();
        panel4_->hide();
        panel5_->hide();
        st.browse = false;
    }
    if (on) {
        grid2_->setFocus();
        if (!grid2_->currentIndex().isValid() && search_->results.has_results())
            grid2_->selectRow(0);
        handOverSelected();
    } else {
        edit1_->setFocus();
    }
}

void SearchWindow::resultClicked() {
    if (search_->state.browse) handOverSelected();
}

// Each column gets the widest of its sample text, every result cell and its title plus 12, then 10
// more: a widest cell of 60 and a title of 50 give max(60, 62) + 10 = 72.
void SearchWindow::fitResultColumns() {
    // The longest texts a column can hold: a two-digit date, the longest captions, aspect and
    // clock, two signs; and the column titles.
    static const char* const kLongest[6] = {"28.12.2024",   "Severní uzel",
                                            "Severní uzel", "seskvikvadratura",
                                            "23:59",        "Blíženci / Kozoroh"};
    const QFontMetrics text(grid2_->font());
    const QFontMetrics title(grid2_->horizontalHeader()->font());
    for (int c = 0; c < 6; ++c) {
        int w = text.horizontalAdvance(QString::fromUtf8(kLongest[c]));
        for (const SearchResultRow& r : search_->results.rows())
            w = std::max(w, text.horizontalAdvance(q(r.cells()[size_t(c)])));
        w = std::max(w, title.horizontalAdvance(q(search_->results.headers[size_t(c)])) + 12);
        grid2_->setColumnWidth(c, w + 10);
    }
}

// Fixes the size, shrinks the height to fit the screen (never below 200) and moves the window to
// the wanted point pulled inside the available area.
void SearchWindow::placeOnScreen(QSize size, QPoint wanted) {
    setFixedSize(size);
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return move(wanted);
    const QRect room = s->availableGeometry();
    // The frame's share: what the window manager adds, or a title bar's worth before it shows.
    const QRect frame = frameGeometry();
    const int extraW = isVisible() ? frame.width() - width() : 8;
    const int extraH = isVisible() ? frame.height() - height() : 32;
    if (size.height() + extraH > room.height())
        setFixedSize(size.width(), std::max(200, room.height() - extraH));
    // Example: an area from 0 to 1279 and a window 1201 wide with 8 of frame allow x up to 71, so
    // a wanted 100 becomes 71.
    const int x = std::clamp(wanted.x(), room.left(),
                             std::max(room.left(), room.right() + 1 - width() - extraW));
    const int y = std::clamp(wanted.y(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - height() - extraH));
    move(x, y);
}

void SearchWindow::sortResults(int column) {
    if (search_->state.running || column < 0 || column > 5) return;
    // Clicking the same column again reverses the order; a new column starts ascending.
    sortDescending_ = column == sortColumn_ ? !sortDescending_ : false;
    sortColumn_ = column;
    QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator.setNumericMode(true);
    const bool down = sortDescending_;
    const auto moment = [](const SearchResultRow& r) {
        // Minutes since day zero: day 3 at 01:30 gives 3 * 1440 + 90 = 4410.
        return (long long)r.serialDay * 1440 + r.clockMinutes;
    };
    search_->results.sort([&](const SearchResultRow& a, const SearchResultRow& b) {
        int order = 0;
        if (column == 0) {
            order = moment(a) < moment(b) ? -1 : moment(a) > moment(b) ? 1 : 0;
        } else if (column == 4) {
            order = a.clockMinutes - b.clockMinutes;
        } else {
            order = collator.compare(q(a.cells()[size_t(column)]), q(b.cells()[size_t(column)]));
        }
        // Equal rows return false both ways, as std-style sorting needs.
        return down ? order > 0 : order < 0;
    });
    model2_->sync(false);
    QHeaderView* titles = grid2_->horizontalHeader();
    titles->setSortIndicatorShown(true);
    titles->setSortIndicator(column, down ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool SearchWindow::saveResults(const QString& path) {
    const std::string text = results_as_text(search_->results);
    QFile file(path);
    // Any failure to open, a short write or a failed flush gives the warning and false.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        session_.prompter.message("Výsledky nelze uložit do souboru " + path.toStdString() + ".",
                                  MessageKind::Warning);
        return false;
    }
    return true;
}

void SearchWindow::saveResultsAs() {
    if (!search_->results.has_results() || search_->state.running) return;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Uložit výsledky"),
        QString::fromStdString(session_.workDir) + QStringLiteral("/vysledky.txt"),
        QStringLiteral("Textové soubory (*.txt);;Všechny soubory (*)"));
    if (!path.isEmpty()) saveResults(path);
}

void SearchWindow::openTimeline() {
    if (search_->state.running) return;
    TransitTimelineDialog dialog(session_, this);
    dialog.exec();
}

void SearchWindow::handOverSelected() {
    // Without a current row the first result is handed over; an empty list hands nothing over.
    const int row = grid2_->currentIndex().isValid() ? grid2_->currentIndex().row() : 0;
    if (row < 0 || size_t(row) >= search_->results.size()) return;
    const SearchResultRow& r = search_->results.rows()[size_t(row)];
    MainWindowState& w = session_.window;
    w.transferDate = r.date;
    w.transferTime = r.time;
    w.transferCode = "1";
}

void SearchWindow::hover(bool enter, const std::string& filter, const char* enterCode) {
    const ChartState& st = session_.state;
    // Nothing is written unless planet or house aspects are shown; leaving clears the filter and
    // writes "2".
    if (!st.planetAspects && !st.houseAspects) return;
    MainWindowState& w = session_.window;
    w.aspectFilter = enter ? filter : std::string();
    w.transferCode = enter ? enterCode : "2";
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true swallows the key; each field passes its own extra characters, the date
        // field a space and the date separator, the angle field a colon.
        if (watched == edit1_)
            return !passes(key,
                           QStringLiteral(" ") + QChar::fromLatin1(session_.format.dateSeparator));
        if (watched == edit2_) return !passes(key, QStringLiteral(":"));
        if (watched == edit3_ || watched == edit4_ || watched == edit5_)
            return !passes(key, QString());
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const bool enter = event->type() == QEvent::Enter;
        const auto it = pictures_.find(watched);
        if (it != pictures_.end()) {
            hover(enter, it->second, "2");
        } else if (auto* l = qobject_cast<QLabel*>(watched);
                   l && std::find(hours_.begin(), hours_.end(), l) != hours_.end() &&
                   search_->state.browse) {
            hover(enter, l->text().toStdString(), "3");
        }
    }
    return QDialog::eventFilter(watched, event);
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    // A run processing events would come back into a destroyed window: it is stopped first and
    // the window closes when it has ended.
    if (search_->state.running) {
        search_->state.stop = true;
        closePending_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches reject rather than closeEvent, so a run is stopped here too and the close
// postponed the same way.
void SearchWindow::reject() {
    if (search_->state.running) {
        search_->state.stop = true;
        closePending_ = true;
        return;
    }
    QDialog::reject();
}

}  // namespace horalun
