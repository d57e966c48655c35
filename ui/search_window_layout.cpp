// The search window's widgets: its pages, the insert, result and browse panels, the midpoint
// page, and the table model of its grids.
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

namespace horalun {

using namespace search_window_layout;

// Stores the column count and the two callbacks. `count` gives the number of source rows, and
// `cell(row, column)` gives a cell's text. The model holds its own snapshot of the row count in
// shown_, so the view sees source changes only through sync or rowsChangedFrom.
RowsModel::RowsModel(int columns, std::function<int()> count, std::function<QString(int, int)> cell,
                     QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns),
      count_(std::move(count)),
      cell_(std::move(cell)) {
    // The count callback runs here, in the constructor, so whatever it reads must already exist.
    // For the result grid that means search_ has to be set before buildResultPanel runs.
    shown_ = count_();
}

// Never reports fewer than one row, so an empty source still shows one blank line. For example,
// shown_ = 0 gives rowCount 1, and data returns nothing for that row.
int RowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(1, shown_);
}

// Child indexes get no columns, so the view treats the model as a flat table.
int RowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

// The optional header callback supplies horizontal titles only. Without it, or for vertical titles
// and other roles, Qt's default numbering applies.
QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && header) return header(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Repaints rows `row` through shown_-1 in every column, for example row 3 with shown_ = 5 repaints
// rows 3 and 4. A row at or past shown_ emits nothing, because those lines are not part of the
// view yet.
void RowsModel::rowsChangedFrom(int row) {
    if (row < shown_) emit dataChanged(index(row, 0), index(shown_ - 1, columns_ - 1));
}

// Rows at or past shown_ are empty. This covers the blank placeholder line that rowCount adds when
// shown_ is 0.
QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= shown_) return {};
    return cell_(index.row(), index.column());
}

// Brings shown_ up to the source count. Growth that is only appended becomes row inserts, so the
// view keeps its scroll position and selection. Any other change, or a call with appendedOnly true
// when the count did not grow, resets the whole model.
void RowsModel::sync(bool appendedOnly) {
    const int n = count_();
    if (appendedOnly && n > shown_) {
        const int old = shown_;
        // The placeholder line already occupies row 0. The first real row therefore refreshes row
        // 0 in place instead of inserting it, or the view would count one row too many.
        if (old == 0) {
            shown_ = 1;
            emit dataChanged(index(0, 0), index(0, columns_ - 1));
        }
        if (n > shown_) {
            // Inserting starts at row 1 when the grid was empty, because row 0 was handled just
            // above. For example, 0 to 3 rows updates row 0 and inserts rows 1–2, while 2 to 5
            // rows inserts rows 2–4.
            beginInsertRows({}, std::max(1, old), n - 1);
            shown_ = n;
            endInsertRows();
        }
        return;
    }
    // A shrink, reorder or edit cannot be expressed as inserts, so the view drops everything and
    // re-reads it, including the selection.
    beginResetModel();
    shown_ = n;
    endResetModel();
}

// Lays out the search page with fixed pixel geometry: the title, the date and years inputs with
// the run button, the insert panel, the result panel, the timeline button and the hidden browse
// panels.
void SearchWindow::buildSearchPage(QWidget* page) {
    // The same page serves both modes, and transitMode_ picks the title and, below, the colour of
    // the insert panel.
    title_ = new QLabel(q(transitMode_ ? kTransitTitle : kNatalTitle), page);
    title_->setObjectName(QStringLiteral("Label1"));
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    title_->setFont(bold);
    title_->setGeometry(8, 4, 1180, 20);

    panel3_ = new QWidget(page);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    panel3_->setGeometry(4, 28, 380, 56);
    auto* dateLabel = new QLabel(QStringLiteral("Počáteční datum:"), panel3_);
    dateLabel->setGeometry(8, 4, 110, 16);
    edit1_ = new QLineEdit(panel3_);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(8, 22, 100, 24);
    // The start date comes from the session's transit date in transit mode and from the natal date
    // otherwise.
    edit1_->setText(
        q(session_.inputs.text(transitMode_ ? InputField::TransitDate : InputField::NatalDate)));
    auto* yearsLabel = new QLabel(QStringLiteral("Počet let:"), panel3_);
    yearsLabel->setGeometry(124, 4, 70, 16);
    edit3_ = new QLineEdit(QStringLiteral("1"), panel3_);
    edit3_->setObjectName(QStringLiteral("Edit3"));
    edit3_->setGeometry(124, 22, 50, 24);
    // In the caption, the & before V makes Alt+V a shortcut for the button.
    runButton_ = new QPushButton(QStringLiteral("&Výpočet aspektu"), panel3_);
    runButton_->setObjectName(QStringLiteral("Button2"));
    runButton_->setGeometry(190, 18, 180, 30);
    connect(runButton_, &QPushButton::clicked, this, &SearchWindow::runSearch);

    closeButton_ = new QPushButton(QStringLiteral("&Zavřít"), page);
    closeButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setGeometry(398, 46, 100, 30);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);

    panel1_ = new QWidget(page);
    panel1_->setObjectName(QStringLiteral("Panel1"));
    panel1_->setGeometry(4, 88, 504, 508);
    panel1_->setAutoFillBackground(true);
    // In transit mode the insert panel gets a magenta background. setAutoFillBackground above is
    // what makes this palette colour visible.
    if (transitMode_) {
        QPalette p = panel1_->palette();
        p.setColor(QPalette::Window, QColor(255, 0, 255));
        panel1_->setPalette(p);
    }
    // Must run after edit1_ and edit3_ exist, because buildInsertPanel installs the event filter
    // on them.
    buildInsertPanel(panel1_);

    panel2_ = new QWidget(page);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel2_->setGeometry(512, 28, 649, 500);
    // Must run while search_ is set, because the result model's constructor calls its count
    // callback, which reads search_->results.
    buildResultPanel(panel2_);
    timelineButton_ = new QPushButton(QStringLiteral("Časová osa &tranzitů…"), page);
    timelineButton_->setObjectName(QStringLiteral("ButtonTimeline"));
    timelineButton_->setGeometry(530, 540, 200, 28);
    connect(timelineButton_, &QPushButton::clicked, this, &SearchWindow::openTimeline);
    buildBrowsePanels(page);
}

// Builds the combination editor: the point pickers and angle, the classical aspects with their orb
// spread, the per-body insert buttons, the combination grid, the lunation buttons and the counting
// options. Each control writes straight into list_, and each insert button runs afterInsert only
// when the list reports no message.
void SearchWindow::buildInsertPanel(QWidget* panel) {
    auto label = [panel](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, panel);
        l->setGeometry(x, y, w, 16);
        return l;
    };
    label(QStringLiteral("První planeta:"), 8, 6, 140);
    combo1_ = new QComboBox(panel);
    combo1_->setObjectName(QStringLiteral("ComboBox1"));
    combo1_->setGeometry(8, 22, 140, 24);
    label(QStringLiteral("Vůči planetě:"), 154, 6, 140);
    combo2_ = new QComboBox(panel);
    combo2_->setObjectName(QStringLiteral("ComboBox2"));
    combo2_->setGeometry(154, 22, 140, 24);
    // The first and second pickers take their entries from list_. The visible-item limit equals
    // the item count, so the drop-down lists every entry without scrolling.
    for (const std::string& c : list_.first_points()) combo1_->addItem(q(c));
    for (const std::string& c : list_.second_points()) combo2_->addItem(q(c));
    combo1_->setMaxVisibleItems(combo1_->count());
    combo2_->setMaxVisibleItems(combo2_->count());
    // The current selection is taken from list_ before the handlers below are connected, so
    // filling the combos here does not call back into list_. It also does not touch edit2_, which
    // does not exist yet.
    combo1_->setCurrentText(q(list_.first()));
    combo2_->setCurrentText(q(list_.second()));
    connect(combo1_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        list_.select_first(t.toStdString());
        // After a new point is chosen, edit2_ shows the angle text the list now holds. Setting it
        // fires textChanged, which passes that same text back to set_angle_text.
        edit2_->setText(q(list_.angle_text()));
        applyControls();
    });
    connect(combo2_, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        list_.select_second(t.toStdString());
        edit2_->setText(q(list_.angle_text()));
        applyControls();
    });
    label(QStringLiteral("Úhel mezi plan.:"), 300, 6, 100);
    edit2_ = new QLineEdit(q(list_.angle_text()), panel);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setGeometry(300, 22, 70, 24);
    // Every change to edit2_ reaches list_, whether typed or set by code here, in the combo
    // handlers or after insert_single.
    connect(edit2_, &QLineEdit::textChanged, this,
            [this](const QString& t) { list_.set_angle_text(t.toStdString()); });
    insertSingle_ = new QPushButton(QStringLiteral("Vložit pro výpočet"), panel);
    insertSingle_->setObjectName(QStringLiteral("Button4"));
    insertSingle_->setGeometry(376, 20, 122, 28);
    connect(insertSingle_, &QPushButton::clicked, this, [this] {
        const auto m = list_.insert_single();
        // The angle edit is refreshed from list_ before the message check, so it reflects the list
        // even when the insert is refused.
        edit2_->setText(q(list_.angle_text()));
        if (m) return showListMessage(m);
        afterInsert();
    });

    // The checkbox at index i stands for ClassicalAspect(i), and its object name is CheckBox14 + i
    // (14–18). All five start checked; setChecked comes before connect, so list_ is not notified
    // at build time.
    const char* classical[5] = {"Konjunkce", "Opozice", "Trigon", "Sextil", "Kvadratura"};
    const int classicalX[5] = {8, 96, 172, 238, 300};
    const int classicalW[5] = {86, 74, 64, 60, 90};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QCheckBox(QString::fromUtf8(classical[i]), panel);
        b->setObjectName(QStringLiteral("CheckBox%1").arg(14 + i));
        b->setGeometry(classicalX[i], 54, classicalW[i], 20);
        b->setChecked(true);
        connect(b, &QCheckBox::toggled, this, [this, i](bool on) {
            list_.set_classical(ClassicalAspect(i), on);
            applyControls();
        });
        classical_[size_t(i)] = b;
    }
    label(QStringLiteral("+ / -"), 396, 56, 30);
    combo3_ = new QComboBox(panel);
    combo3_->setObjectName(QStringLiteral("ComboBox3"));
    combo3_->setEditable(true);
    // The spread can be picked from 0–4 or typed, since the combo is editable. Every edit text
    // change goes to list_ as raw text, and list_ is left to interpret it.
    combo3_->addItems({"0", "1", "2", "3", "4"});
    combo3_->setGeometry(430, 52, 60, 24);
    connect(combo3_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { list_.set_spread_text(t.toStdString()); });
    insertClassical_ = new QPushButton(QStringLiteral("Vložit klasické asp."), panel);
    insertClassical_->setObjectName(QStringLiteral("Button3io"));
    insertClassical_->setGeometry(8, 80, 170, 26);
    connect(insertClassical_, &QPushButton::clicked, this, [this] {
        const auto m = list_.insert_classical();
        if (m) return showListMessage(m);
        afterInsert();
    });

    // There are 14 body buttons, one per BodyCommand(i), stacked 24 px apart: i = 3 sits at y =
    // 114 + 72 = 186. Only i = 1..11 get a "Vše" checkbox, stored at everything_[i-1] and named
    // CheckBox1–11, so buttons 0, 12 and 13 have none.
    for (int i = 0; i < 14; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kBodyButtons[i].caption), panel);
        b->setObjectName(QString::fromLatin1(kBodyButtons[i].name));
        b->setGeometry(8, 114 + i * 24, 170, 23);
        connect(b, &QPushButton::clicked, this, [this, i] {
            list_.insert_body(BodyCommand(i));
            afterInsert();
        });
        bodyButtons_[size_t(i)] = b;
        if (i >= 1 && i <= 11) {
            auto* e = new QCheckBox(QStringLiteral("Vše"), panel);
            e->setObjectName(QStringLiteral("CheckBox%1").arg(i));
            e->setGeometry(184, 116 + i * 24, 48, 20);
            connect(e, &QCheckBox::toggled, this,
                    [this, i](bool on) { list_.set_everything(BodyCommand(i), on); });
            everything_[size_t(i - 1)] = e;
        }
    }
    insertAll_ = new QPushButton(QStringLiteral("Vložit všechny aspekty"), panel);
    insertAll_->setObjectName(QStringLiteral("Button6"));
    // Placed just under the last body button: 114 + 14·24 + 4 = 454.
    insertAll_->setGeometry(8, 114 + 14 * 24 + 4, 170, 26);
    connect(insertAll_, &QPushButton::clicked, this, [this] {
        list_.insert_all();
        afterInsert();
    });

    label(QStringLiteral("Kombinace prvků pro výpočet:"), 240, 84, 258);
    label(QStringLiteral("1. planeta"), 242, 102, 90);
    label(QStringLiteral("2. planeta"), 330, 102, 90);
    label(QStringLiteral("úhel"), 418, 102, 60);
    grid1_ = new QTableView(panel);
    grid1_->setObjectName(QStringLiteral("StringGrid1"));
    grid1_->setGeometry(240, 118, 258, 200);
    // The combination grid has three columns (first point, second point, angle) read from
    // list_.lines() by row index. After list_ changes, refreshList has to sync the model.
    model1_ = new RowsModel(
        3, [this] { return int(list_.lines().size()); },
        [this](int r, int c) {
            const CombinationRow& row = list_.lines()[size_t(r)];
            return q(c == 0 ? row.first : c == 1 ? row.second : row.angle);
        },
        grid1_);
    grid1_->setModel(model1_);
    // Both headers are hidden, because the labels placed above the grid serve as column titles.
    grid1_->horizontalHeader()->hide();
    grid1_->verticalHeader()->hide();
    grid1_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid1_->verticalHeader()->setDefaultSectionSize(18);
    grid1_->setColumnWidth(0, 88);
    grid1_->setColumnWidth(1, 88);
    grid1_->setColumnWidth(2, 60);
    grid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    deleteLine_ = new QPushButton(QStringLiteral("Vymazat řádku"), panel);
    deleteLine_->setObjectName(QStringLiteral("Button5"));
    deleteLine_->setGeometry(240, 322, 126, 26);
    connect(deleteLine_, &QPushButton::clicked, this, [this] {
        const QModelIndex current = grid1_->currentIndex();
        // A row counts only if the current index is actually selected, so a stale current cell
        // without a selection passes -1. list_ then decides whether to answer with a message.
        const bool selected =
            current.isValid() && grid1_->selectionModel()->isRowSelected(current.row(), {});
        const auto m = list_.delete_line(selected ? current.row() : -1);
        if (m) return showListMessage(m);
        refreshList();
        applyControls();
    });
    deleteAll_ = new QPushButton(QStringLiteral("Vymazat všechno"), panel);
    deleteAll_->setObjectName(QStringLiteral("Button3s"));
    deleteAll_->setGeometry(372, 322, 126, 26);
    // delete_all returns no message, so the grid and controls are always refreshed.
    connect(deleteAll_, &QPushButton::clicked, this, [this] {
        list_.delete_all();
        refreshList();
        applyControls();
    });

    standard_ = new QCheckBox(QStringLiteral("Vkládat standardní aspekty"), panel);
    standard_->setObjectName(QStringLiteral("CheckBox12"));
    standard_->setGeometry(240, 356, 258, 20);
    // Checked before the handler is connected, so list_ is not told about this initial state.
    standard_->setChecked(true);
    connect(standard_, &QCheckBox::toggled, this,
            [this](bool on) { list_.set_standard_aspects(on); });

    const char* lunationCaptions[3] = {"Vypočítat úplňky", "Vypočítat novy", "Plodné dny (ženy)"};
    const char* lunationNames[3] = {"Button3z", "Button3t", "Button3q"};
    const Lunation kinds[3] = {Lunation::Full, Lunation::New, Lunation::Fertile};
    const QRect lunationRects[3] = {{240, 354, 126, 24}, {372, 354, 126, 24}, {240, 380, 126, 24}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(lunationCaptions[i]), panel);
        b->setObjectName(QString::fromLatin1(lunationNames[i]));
        b->setGeometry(lunationRects[i]);
        // The kind is copied out of the array, so each lambda captures its own Lunation value.
        const Lunation kind = kinds[i];
        connect(b, &QPushButton::clicked, this, [this, kind] { runLunation(kind); });
        lunations_[size_t(i)] = b;
    }

    counting_ = new QCheckBox(QStringLiteral("Množství aspektů"), panel);
    counting_->setObjectName(QStringLiteral("CheckBox19"));
    counting_->setGeometry(240, 414, 140, 20);
    // Connected to clicked and not toggled, so only the user's click, and never a setChecked from
    // code, runs setCounting.
    connect(counting_, &QCheckBox::clicked, this, &SearchWindow::setCounting);
    plus_ = new QRadioButton(QStringLiteral("+"), panel);
    plus_->setObjectName(QStringLiteral("RadioButton1"));
    plus_->setGeometry(384, 414, 40, 20);
    plus_->setChecked(true);
    minus_ = new QRadioButton(QStringLiteral(" -"), panel);
    minus_->setObjectName(QStringLiteral("RadioButton2"));
    minus_->setGeometry(430, 414, 44, 20);
    // The group keeps + and - mutually exclusive, and + starts checked.
    auto* kind = new QButtonGroup(panel);
    kind->addButton(plus_);
    kind->addButton(minus_);
    conjunctions_ = new QCheckBox(QStringLiteral("CJN započítávat"), panel);
    conjunctions_->setObjectName(QStringLiteral("CheckBox22"));
    conjunctions_->setGeometry(240, 438, 124, 20);
    // The two-character limit keeps the typed number between 0 and 99 digits long; it starts at
    // 13.
    edit5_ = new QLineEdit(QStringLiteral("13"), panel);
    edit5_->setObjectName(QStringLiteral("Edit5"));
    edit5_->setMaxLength(2);
    edit5_->setGeometry(368, 436, 30, 24);
    min_ = new QCheckBox(QStringLiteral("Min."), panel);
    min_->setObjectName(QStringLiteral("CheckBox20"));
    min_->setGeometry(404, 438, 48, 20);
    min_->setChecked(true);
    max_ = new QCheckBox(QStringLiteral("Max."), panel);
    max_->setObjectName(QStringLiteral("CheckBox21"));
    max_->setGeometry(452, 438, 50, 20);
    // Min and Max act as a pair: clicking Min off checks Max, and clicking Max on unchecks Min.
    // setChecked does not emit clicked, so the two handlers never trigger each other.
    connect(min_, &QCheckBox::clicked, this, [this](bool on) { max_->setChecked(!on); });
    connect(max_, &QCheckBox::clicked, this, [this](bool on) { min_->setChecked(!on); });
    countButton_ = new QPushButton(QStringLiteral("Vypočítat množství asp."), panel);
    countButton_->setObjectName(QStringLiteral("Buttonv3v"));
    countButton_->setGeometry(240, 464, 190, 26);
    // The count button and the waiting label start hidden, and the counting options start
    // disabled. They are shown and enabled only when counting is switched on.
    countButton_->hide();
    connect(countButton_, &QPushButton::clicked, this, &SearchWindow::runCounting);
    waiting_ = new QLabel(QStringLiteral("Vyčkejte, dokončuji výpočet!"), panel);
    waiting_->setObjectName(QStringLiteral("Label20"));
    waiting_->setGeometry(240, 490, 258, 16);
    waiting_->hide();
    for (QWidget* w :
         std::initializer_list<QWidget*>{min_, max_, conjunctions_, edit5_, plus_, minus_})
        w->setEnabled(false);

    // Events of these edits reach SearchWindow::eventFilter before the edits see them. Edit4 is
    // added separately in buildResultPanel, since it is created there.
    for (QLineEdit* e : {edit1_, edit2_, edit3_, edit5_}) e->installEventFilter(this);
}

// Builds the six-column result grid over search_->results with its sorting titles, its row-follow
// and context-menu handlers, and the buttons for clearing, browsing, saving, filtering and
// stopping a run.
void SearchWindow::buildResultPanel(QWidget* panel) {
    grid2_ = new QTableView(panel);
    grid2_->setObjectName(QStringLiteral("StringGrid2"));
    grid2_->setGeometry(18, 4, 615, 418);
    model2_ = new RowsModel(
        6, [this] { return int(search_->results.size()); },
        [this](int r, int c) { return q(search_->results.rows()[size_t(r)].cells()[size_t(c)]); },
        grid2_);
    // The column titles come from search_->results.headers, so they change with the kind of run
    // that filled the results.
    model2_->header = [this](int c) { return q(search_->results.headers[size_t(c)]); };
    grid2_->setModel(model2_);
    // The column titles sort the rows when clicked.
    QHeaderView* titles = grid2_->horizontalHeader();
    titles->setSectionsClickable(true);
    // No sort indicator is shown. sortResults tracks the column and direction itself in
    // sortColumn_ and sortDescending_.
    titles->setSortIndicatorShown(false);
    titles->setHighlightSections(false);
    titles->setMinimumSectionSize(20);
    connect(titles, &QHeaderView::sectionClicked, this, &SearchWindow::sortResults);
    grid2_->verticalHeader()->hide();
    grid2_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid2_->verticalHeader()->setDefaultSectionSize(18);
    grid2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid2_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid2_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid2_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(grid2_, &QTableView::clicked, this, &SearchWindow::resultClicked);
    // Single clicks, double clicks and current-row changes all call resultClicked, so one click on
    // a new row can run it twice. It must be harmless to repeat.
    connect(grid2_, &QTableView::doubleClicked, this, &SearchWindow::resultClicked);
    // The main window follows the selected row, whether the mouse or the keys moved it.
    connect(grid2_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { resultClicked(); });
    grid2_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid2_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* save = menu.addAction(QStringLiteral("Uložit…"));
        // Saving is offered only when there are results and no run is in progress. Otherwise the
        // menu still opens, but with the item disabled.
        save->setEnabled(search_->results.has_results() && !search_->state.running);
        if (menu.exec(grid2_->viewport()->mapToGlobal(at)) == save) saveResultsAs();
    });
    // Called after the model is set, so the widths are measured against the texts the grid shows
    // now.
    fitResultColumns();

    clearResults_ = new QPushButton(QStringLiteral("Vymazat všechno"), panel);
    clearResults_->setObjectName(QStringLiteral("Button3p"));
    clearResults_->setGeometry(16, 430, 120, 26);
    connect(clearResults_, &QPushButton::clicked, this, [this] {
        // Ignored during a run. Otherwise it empties the results and moves the browse position
        // back to the first result.
        if (search_->state.running) return;
        search_->results.clear();
        search_->state.resultIndex = 0;
    });
    browseButton_ = new QPushButton(QStringLiteral("Prohlížet horoskop"), panel);
    browseButton_->setObjectName(QStringLiteral("Button3sss"));
    browseButton_->setGeometry(143, 430, 112, 26);
    connect(browseButton_, &QPushButton::clicked, this,
            [this] { setBrowse(!search_->state.browse); });
    closeStrip_ = new QPushButton(QStringLiteral("Zavřít okno"), panel);
    closeStrip_->setObjectName(QStringLiteral("Button3w"));
    closeStrip_->setGeometry(143, 430, 112, 26);
    closeStrip_->hide();
    connect(closeStrip_, &QPushButton::clicked, this, &QDialog::close);
    saveButton_ = new QPushButton(QStringLiteral("Uložit…"), panel);
    saveButton_->setObjectName(QStringLiteral("ButtonSave"));
    saveButton_->setGeometry(533, 430, 100, 26);
    connect(saveButton_, &QPushButton::clicked, this, &SearchWindow::saveResultsAs);
    filter_ = new QCheckBox(QStringLiteral("Filtrovat duplicitní výsledky"), panel);
    filter_->setObjectName(QStringLiteral("CheckBox13"));
    filter_->setGeometry(280, 432, 240, 20);
    filterLabel_ = new QLabel(QStringLiteral("Filtr. interval (počet dní):"), panel);
    filterLabel_->setGeometry(280, 462, 170, 16);
    edit4_ = new QLineEdit(QStringLiteral("3"), panel);
    edit4_->setObjectName(QStringLiteral("Edit4"));
    edit4_->setGeometry(454, 458, 40, 24);
    edit4_->installEventFilter(this);
    progress_ = new QProgressBar(panel);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->setGeometry(16, 464, 170, 18);
    progress_->setTextVisible(false);
    progress_->hide();
    stop_ = new QPushButton(QStringLiteral("Stop"), panel);
    stop_->setObjectName(QStringLiteral("Buttona8"));
    stop_->setGeometry(192, 460, 60, 26);
    stop_->hide();
    // Only raises the flag. The running search reads search_->state.stop, and a click can reach
    // this handler because the window processes events during a run.
    connect(stop_, &QPushButton::clicked, this, [this] { search_->state.stop = true; });
}

// Builds two hidden strips. The first holds 15 hover pictures, each mapped in pictures_ to its
// filter text; the second holds the hour labels 1–23. The event filter on every label is what
// turns hovers into filters.
void SearchWindow::buildBrowsePanels(QWidget* page) {
    panel4_ = new QWidget(page);
    panel4_->setObjectName(QStringLiteral("Panel4"));
    panel4_->setGeometry(4, 532, 258, 88);
    auto* l1 = new QLabel(QStringLiteral("Zobrazení konkrétního aspektu:"), panel4_);
    l1->setGeometry(4, 2, 250, 16);
    auto* l2 = new QLabel(QStringLiteral(" najeďte myší nad symbol"), panel4_);
    l2->setGeometry(4, 16, 250, 16);
    for (int i = 0; i < 15; ++i) {
        auto* img = new QLabel(panel4_);
        img->setObjectName(QString::fromLatin1(kPictures[i].name));
        // Pictures 0–8 form the top row and 9–14 the bottom row, 28 px apart: i = 10 lands at x =
        // 5 + 28 = 33, y = 62.
        const int x = i < 9 ? 5 + i * 28 : 5 + (i - 9) * 28;
        img->setGeometry(x, i < 9 ? 36 : 62, 22, 22);
        const QPixmap& p = glyphs_.pixmap(QString::fromLatin1(kPictures[i].file));
        // When a glyph file is missing, the label stays blank but still reacts to hovering.
        if (!p.isNull())
            img->setPixmap(p.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        img->installEventFilter(this);
        pictures_[img] = kPictures[i].filter;
        // The last two pictures are also kept as image40_ and image41_ so they can be reached
        // directly.
        if (i == 13) image40_ = img;
        if (i == 14) image41_ = img;
    }
    panel4_->hide();

    panel5_ = new QWidget(page);
    panel5_->setObjectName(QStringLiteral("Panel5"));
    panel5_->setGeometry(4, 630, 258, 48);
    auto* time = new QLabel(QStringLiteral("Čas:"), panel5_);
    time->setGeometry(4, 2, 30, 16);
    for (int h = 1; h <= 23; ++h) {
        auto* l = new QLabel(QString::number(h), panel5_);
        l->setObjectName(QStringLiteral("Hour%1").arg(h));
        // Hours 1–12 fill the top row and 13–23 the bottom row, 18 px apart: h = 13 gives i = 0 (x
        // = 36), and h = 23 gives i = 10 (x = 216, y = 24).
        const int i = h <= 12 ? h - 1 : h - 13;
        l->setGeometry(36 + i * 18, h <= 12 ? 2 : 24, 18, 18);
        l->setAlignment(Qt::AlignCenter);
        l->installEventFilter(this);
        hours_.push_back(l);
    }
    panel5_->hide();
}

// Builds the midpoints page: the Sun/Moon switch and a fixed grid of kMidpointRowCount rows with
// ten labels each, placed at each row's top. The first four cells of every row also act as hover
// pictures through pictures_.
void SearchWindow::buildMidpointPage(QWidget* page) {
    auto* heading =
        new QLabel(QStringLiteral("Výpočty polovičních vzdáleností mezi planetami"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setGeometry(8, 4, 480, 18);
    sunView_ = new QRadioButton(QStringLiteral("Slunce"), page);
    sunView_->setObjectName(QStringLiteral("RadioButton3"));
    sunView_->setGeometry(8, 24, 80, 20);
    moonView_ = new QRadioButton(QStringLiteral("Měsíc"), page);
    moonView_->setObjectName(QStringLiteral("RadioButton4"));
    moonView_->setGeometry(96, 24, 80, 20);
    auto* group = new QButtonGroup(page);
    group->addButton(sunView_);
    group->addButton(moonView_);
    // Only the button being switched on acts. The rows are redrawn only when midpoints_.choose
    // reports a change, and neither button is checked at build time.
    connect(sunView_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && midpoints_.choose(Luminary::Sun)) showMidpoints();
    });
    connect(moonView_, &QRadioButton::toggled, this, [this](bool on) {
        if (on && midpoints_.choose(Luminary::Moon)) showMidpoints();
    });
    auto* close = new QPushButton(QStringLiteral("&Zavřít"), page);
    close->setObjectName(QStringLiteral("Button3"));
    close->setGeometry(380, 430, 100, 30);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // These are the x offsets and widths of the ten cells, in the order listed at MidpointWidgets.
    constexpr int kX[10] = {6, 30, 88, 112, 180, 234, 300, 326, 380, 446};
    constexpr int kW[10] = {22, 56, 22, 64, 52, 64, 22, 52, 64, 22};
    for (int r = 0; r < kMidpointRowCount; ++r) {
        const MidpointRow& row = midpoints_.rows()[size_t(r)];
        for (int c = 0; c < 10; ++c) {
            auto* l = new QLabel(page);
            l->setObjectName(QStringLiteral("Midpoint%1_%2").arg(r + 1).arg(c));
            l->setGeometry(kX[c], row.top, kW[c], 22);
            midpointRows_[size_t(r)].cells[size_t(c)] = l;
            // Only cells 0–3 respond to hovering. The second argument to midpoint_hover_filter is
            // true only for cell 2, the body picture.
            if (c < 4) {
                l->installEventFilter(this);
                pictures_[l] = std::string(midpoint_hover_filter(row.number, c == 2));
            }
        }
        midpointRows_[size_t(r)].cells[3]->setText(q(row.bodyCaption));
        // The body glyph file name is the point's key text followed by "1.bmp". When no such
        // pixmap exists, cell 2 stays empty.
        const std::string file = std::string(point_key_text(row.body)) + "1.bmp";
        const QPixmap& p = glyphs_.pixmap(q(file));
        if (!p.isNull())
            midpointRows_[size_t(r)].cells[2]->setPixmap(
                p.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

}  // namespace horalun
