// SearchWindow, the window of astrological calculations: the aspect date search with its
// combination list, lunations and aspect counts, and the midpoints page. It binds the search
// models to widgets and hands browsed results and hovers to the main window's mailbox.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "search/aspect_counts.h"
#include "search/aspect_search.h"
#include "search/combination_list.h"
#include "search/lunations.h"
#include "search/midpoints.h"
#include "ui/glyph_cache.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace horalun {

class ChartSession;

// A grid over rows held elsewhere. Always at least one (empty) line, as the window's grids
// show; appended rows are inserted without resetting the view.
class RowsModel : public QAbstractTableModel {
  public:
    RowsModel(int columns, std::function<int()> count, std::function<QString(int, int)> cell,
              QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Follows the rows after a change: appended rows are inserted, anything else resets.
    void sync(bool appendedOnly);
    // Rows from `row` on show other texts (a row was inserted before the last one).
    void rowsChangedFrom(int row);
    // Texts of the column titles, empty for none.
    std::function<QString(int)> header;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    int columns_;
    std::function<int()> count_;
    std::function<QString(int, int)> cell_;
    int shown_ = 0;
};

// Form name: TVypocty_form.
class SearchWindow : public QDialog {
    Q_OBJECT
  public:
    // Reads the chart last computed in `session` and the main window's switches; opens its own
    // cursors on the session's database. Throws TableError when a table is missing.
    explicit SearchWindow(ChartSession& session, QWidget* parent = nullptr);
    ~SearchWindow() override;

    AspectSearch& search() { return *search_; }
    CombinationList& list() { return list_; }
    MidpointsPage& midpoints() { return midpoints_; }
    QTableView* resultGrid() const { return grid2_; }
    QTableView* combinationGrid() const { return grid1_; }
    QTimer* firstTickTimer() { return &timer_; }

    // The 500 ms timer's tick: on the first one the angle pre-fill and the enabling.
    void timerTick();
    // "&Výpočet aspektu".
    void runSearch();
    void runLunation(Lunation kind);
    // "Vypočítat množství asp.".
    void runCounting();
    void setBrowse(bool on);
    void setCounting(bool on);
    // A click in the result grid.
    void resultClicked();
    // A click on a column title of the result grid: sorts by it, ascending, then descending.
    void sortResults(int column);
    // "Časová osa &tranzitů…": the transit timeline of the main chart in a dialog of its own.
    void openTimeline();
    // Writes the result grid as it stands into `path` (UTF-8, tab-separated); false with the
    // message shown when the file cannot be written.
    bool saveResults(const QString& path);
    // Called once a day during a run (after the window processed its events); tests use it to
    // press "Stop" in the middle of a run.
    std::function<void(const ProgressStep&)> onProgress;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void buildSearchPage(QWidget* page);
    void buildInsertPanel(QWidget* panel);
    void buildResultPanel(QWidget* panel);
    void buildBrowsePanels(QWidget* page);
    void buildMidpointPage(QWidget* page);
    void showMidpoints();
    void pageChanged(int index);

    void refreshList();
    void refreshResultsEnabling();
    void refreshHeaders();
    void applyControls();
    void showListMessage(const std::optional<ListMessage>& m);
    void afterInsert();
    // Runs `run` as a search: the inputs from the edits, the progress bar, the guard.
    void execute(const std::function<SearchOutcome(SearchInputs&, const ProgressCallback&)>& run);
    void showOutcome(const SearchOutcome& out);
    bool progressStep(const ProgressStep& step);
    void hover(bool enter, const std::string& filter, const char* enterCode);
    void handOverSelected();
    // "Uložit…": asks for a file name and saves the results.
    void saveResultsAs();
    // Column widths that show the longest texts in the grid's font.
    void fitResultColumns();
    // Resizes and moves the window so that it lies on the available part of its screen.
    void placeOnScreen(QSize size, QPoint wanted);

    ChartSession& session_;
    GlyphCache glyphs_;
    bool transitMode_;
    bool southNode_;
    bool fortune_;
    std::unique_ptr<AspectSearch> search_;
    CombinationList list_;
    MidpointsPage midpoints_;
    QTimer timer_;
    bool closePending_ = false;
    QElapsedTimer sinceEvents_;

    QTabWidget* pages_ = nullptr;
    QWidget* searchPage_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* panel1_ = nullptr;  // insert panel
    QWidget* panel2_ = nullptr;  // result panel
    QWidget* panel3_ = nullptr;  // input panel
    QWidget* panel4_ = nullptr;  // body pictures
    QWidget* panel5_ = nullptr;  // hour labels
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QLineEdit* edit3_ = nullptr;
    QLineEdit* edit4_ = nullptr;
    QLineEdit* edit5_ = nullptr;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QComboBox* combo3_ = nullptr;
    std::array<QCheckBox*, 5> classical_{};
    std::array<QPushButton*, 14> bodyButtons_{};
    std::array<QCheckBox*, 11> everything_{};
    QCheckBox* standard_ = nullptr;
    QPushButton* insertSingle_ = nullptr;
    QPushButton* insertClassical_ = nullptr;
    QPushButton* insertAll_ = nullptr;
    QPushButton* deleteLine_ = nullptr;
    QPushButton* deleteAll_ = nullptr;
    std::array<QPushButton*, 3> lunations_{};
    QCheckBox* counting_ = nullptr;
    QRadioButton* plus_ = nullptr;
    QRadioButton* minus_ = nullptr;
    QCheckBox* conjunctions_ = nullptr;
    QCheckBox* min_ = nullptr;
    QCheckBox* max_ = nullptr;
    QPushButton* countButton_ = nullptr;
    QLabel* waiting_ = nullptr;
    QTableView* grid1_ = nullptr;
    RowsModel* model1_ = nullptr;
    QPushButton* runButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QTableView* grid2_ = nullptr;
    RowsModel* model2_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* timelineButton_ = nullptr;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
    QPushButton* clearResults_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QPushButton* closeStrip_ = nullptr;
    QCheckBox* filter_ = nullptr;
    QLabel* filterLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* image40_ = nullptr;
    QLabel* image41_ = nullptr;
    std::map<QObject*, std::string> pictures_;  // Panel4 pictures and midpoint cells -> filter
    std::vector<QLabel*> hours_;

    struct MidpointWidgets {
        std::array<QLabel*, 10> cells{};  // lum. picture, caption, body picture, caption,
                                          // near position, sign, glyph, far position, sign, glyph
    };
    std::array<MidpointWidgets, kMidpointRowCount> midpointRows_{};
    QRadioButton* sunView_ = nullptr;
    QRadioButton* moonView_ = nullptr;
};

}  // namespace horalun
