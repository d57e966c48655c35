/*
 * A two-page dialog over the town table: the first page places a search edit, a grid, six bound
 * field edits and four buttons at fixed pixel positions, and the second holds the atlas page,
 * which is read only when first shown. Typing searches the cursor on the current search index, and
 * clicking a column title switches that index. Taking a town or an atlas place writes its text and
 * coordinates into the session, sets the natal or transit flag and accepts. Searching, re-sorting,
 * taking a town, cancelling and locking first call postPending, and they stop when it refuses the
 * edited record.
 */
#include "ui/towns_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include "core/chart_calculation.h"
#include "data/atlas.h"
#include "data/clock_choice.h"
#include "data/towns_table.h"
#include "ui/atlas_page.h"
#include "ui/guarded.h"

namespace horalun {

TownsWindow::TownsWindow(ChartSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      session_(session),
      towns_(session.db, kTownsTable, true) {
    // guarded and the grid's prompter lambda both read this pointer at each use, so replacing it
    // later still takes effect.
    prompter = &session.prompter;
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QString::fromUtf8(kTownsCaption));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    setFont(font);
    QFont bold = font;
    bold.setBold(true);

    // The Czech towns on the first page, the world atlas on the second; the window is as tall as
    // a page of 990 x 566 (wide enough for every district and region name) and the tabs.
    pages_ = new QTabWidget(this);
    pages_->setDocumentMode(true);
    auto* czech = new QWidget;
    pages_->addTab(czech, QStringLiteral("Obce Č&R"));
    atlasPage_ = new AtlasPage;
    pages_->addTab(atlasPage_, QStringLiteral("&Svět"));
    const int tabs = pages_->tabBar()->sizeHint().height();
    pages_->setGeometry(0, 0, 990, 566 + tabs);
    setFixedSize(990, 566 + tabs);

    // Each label is 18 px tall and sits just above its edit, which is placed at y + 18; the buddy
    // sends the label's & mnemonic to the edit.
    auto label = [&](const QString& text, int x, int y, int w, QWidget* buddy) {
        auto* l = new QLabel(text, czech);
        l->setFont(bold);
        l->setGeometry(x, y, w, 18);
        l->setBuddy(buddy);
    };

    search_ = new QLineEdit(czech);
    search_->setObjectName(QStringLiteral("Edit1"));
    search_->setFont(bold);
    search_->setGeometry(8, 26, 200, 24);
    install_key_filter(search_, KeyFilter::Text);
    label(QStringLiteral("&Hledání:"), 8, 8, 200, search_);

    // filters and widths are indexed in step with kTownFields, and the loops run to
    // kTownFields.size(), so both arrays need at least as many entries as there are fields.
    const KeyFilter filters[6] = {KeyFilter::Text,   KeyFilter::Text,      KeyFilter::Text,
                                  KeyFilter::Digits, KeyFilter::Longitude, KeyFilter::Latitude};
    const int widths[6] = {210, 170, 160, 56, 56, 56};
    std::vector<GridColumn> columns;
    for (size_t i = 0; i < kTownFields.size(); ++i)
        columns.push_back(
            {kTownFields[i], QString::fromUtf8(kTownCaptions[i]), widths[i], filters[i]});
    // The grid gets the prompter through a lambda rather than a reference, so it follows any
    // replacement of the prompter member.
    grid_ = new CursorGrid(
        towns_, std::move(columns), [this]() -> Prompter& { return *prompter; }, czech);
    CursorView* view = grid_->view();
    view->setObjectName(QStringLiteral("DBGrid1"));
    view->setGeometry(216, 8, 766, 516);
    view->setFont(bold);
    view->horizontalHeader()->setFont(bold);
    view->horizontalHeader()->setStretchLastSection(true);
    grid_->navigator()->setObjectName(QStringLiteral("DBNavigator1"));
    grid_->navigator()->setGeometry(216, 530, 340, 28);

    struct FieldPlace {
        const char* caption;
        int x, y, w;
    };
    const FieldPlace places[6] = {{"&Název obce:", 8, 62, 200}, {"&Okres:", 8, 112, 200},
                                  {"&Kraj:", 8, 162, 200},      {"&PSČ:", 8, 212, 80},
                                  {"Dé&lka:", 8, 262, 92},      {"Šířk&a:", 116, 262, 92}};
    // places is indexed like kTownFields as well; each edit is bound to its field with the same
    // key filter as that field's grid column.
    for (size_t i = 0; i < kTownFields.size(); ++i) {
        const FieldPlace& p = places[i];
        auto* edit = new QLineEdit(czech);
        edit->setObjectName(QString::fromLatin1(kTownFields[i]));
        edit->setFont(bold);
        edit->setGeometry(p.x, p.y + 18, p.w, 24);
        label(QString::fromUtf8(p.caption), p.x, p.y, p.w + 10, edit);
        grid_->bindEdit(edit, kTownFields[i], filters[i]);
        // fieldEdit looks names up here with at(), which throws std::out_of_range for a name that
        // is not a field.
        edits_[kTownFields[i]] = edit;
    }

    const QString captions[kButtonCount] = {
        QStringLiteral("Vložit &data"), QStringLiteral("Vložit do &tranzitů"),
        QStringLiteral("Odemknout pro změnu"), QStringLiteral("&Zrušení")};
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QPushButton(captions[i], czech);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        // The buttons are stacked 32 px apart: Button1 at y 322 and Button4 at y 418, in the order
        // of the Button enum that button() indexes.
        b->setGeometry(8, 322 + i * 32, 200, 26);
        b->setAutoDefault(false);  // Enter belongs to the edits and the grid
        buttons_[size_t(i)] = b;
    }
    connect(button(Button::Take), &QPushButton::clicked, this, [this] { takeTown(false); });
    connect(button(Button::TakeTransit), &QPushButton::clicked, this, [this] { takeTown(true); });
    connect(button(Button::Lock), &QPushButton::clicked, this, &TownsWindow::toggleLock);
    connect(button(Button::Cancel), &QPushButton::clicked, this, &TownsWindow::reject);

    // Activating a grid row takes the town as "Vložit &data" does.
    grid_->activated = [this] { takeTown(false); };
    grid_->titleClicked = [this](int column) { titleClicked(column); };
    connect(search_, &QLineEdit::textChanged, this, &TownsWindow::search);
    // Enter in the search edit only moves focus to the grid.
    connect(search_, &QLineEdit::returnPressed, view, qOverload<>(&QWidget::setFocus));

    connect(atlasPage_, &AtlasPage::takeRequested, this, &TownsWindow::takePlace);
    connect(atlasPage_, &AtlasPage::cancelRequested, this, &TownsWindow::reject);
    // The atlas is read when its page is first shown, after the page has said so; the session
    // keeps it for the next opening.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int page) {
        // Page 1 is the atlas; any other page, or an atlas already shown, needs nothing.
        if (page != 1 || atlasPage_->hasAtlas()) return;
        // The session already holds an atlas, so it is shown at once, with no loading state.
        if (session_.atlas) {
            loadAtlas();
            return;
        }
        // The page shows that it is loading first; the zero timer delays the blocking read until
        // control has gone back to the event loop, with the wait cursor around it.
        atlasPage_->showLoading();
        QTimer::singleShot(0, this, [this] {
            setCursor(Qt::WaitCursor);
            loadAtlas();
            unsetCursor();
        });
    });

    // The table shows in its natural order until the first search.
    if (session_.window.townsForNames) {
        // With townsForNames set, taking for transits is disabled on both pages; takePlace also
        // refuses it.
        button(Button::TakeTransit)->setEnabled(false);
        atlasPage_->button(AtlasPage::Button::TakeTransit)->setEnabled(false);
    }
    // This replaces the member's default with the first index name, which matches column 0.
    searchField_ = kTownIndexes[0];
    grid_->sync();
    search_->setFocus();
}

// The grid and the bound edits go first: they read through the cursor.
TownsWindow::~TownsWindow() {
    // These run in the destructor body, before towns_ and the other members are destroyed.
    delete grid_->view();
    delete grid_;
}

bool TownsWindow::guarded(const std::function<void()>& work) {
    // Passes on run_guarded's result; takeTown uses a false result to leave the window unchanged.
    return run_guarded(*prompter, work);
}

bool TownsWindow::hasRecords() const {
    // An exception from the cursor counts as an empty table, so callers skip the cursor instead of
    // failing.
    try {
        return !towns_.isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

void TownsWindow::search(const QString& text) {
    if (!hasRecords() || !grid_->postPending()) return;
    guarded([&] {
        // The index is selected only when it differs, so each keystroke does not re-select it.
        if (towns_.activeIndex() != searchField_) towns_.selectIndex(searchField_);
        find_town_nearest(towns_, text.toStdString());
    });
    // The grid is synced even when the guarded search failed.
    grid_->sync();
}

void TownsWindow::titleClicked(int column) {
    // Columns map to indexes by position; a column beyond kTownIndexes changes nothing.
    if (column < 0 || column >= int(kTownIndexes.size()) || !grid_->postPending()) return;
    searchField_ = kTownIndexes[size_t(column)];
    if (hasRecords()) {
        guarded([this] {
            towns_.selectIndex(searchField_);
            // Moves the cursor to the key nearest "a" in the newly chosen order.
            towns_.findNearest("a");
        });
    }
    grid_->sync();
    search_->setFocus();
}

void TownsWindow::takeTown(bool transit) {
    if (!grid_->postPending()) return;
    TownHandover h;
    // In an empty table h keeps its default values and they are still handed over; a handover that
    // throws makes guarded return false, and the window stays open unchanged.
    if (hasRecords() && !guarded([&] { h = town_handover(towns_); })) return;
    MainWindowState& win = session_.window;
    win.townText = h.townText;
    // The zone is cleared because a town handover sets none, unlike an atlas place.
    win.townZone.clear();
    session_.state.lonText = h.lonText;
    session_.state.latText = h.latText;
    (transit ? win.useAsTransit : win.useAsNatal) = true;
    QDialog::accept();
}

void TownsWindow::loadAtlas() {
    if (atlasPage_->hasAtlas()) return;
    QString problem;
    try {
        // The atlas is built once and kept in the session, so later windows reuse it.
        if (!session_.atlas) session_.atlas = std::make_shared<const Atlas>(*session_.db);
    } catch (const std::exception& e) {
        // On failure session_.atlas stays empty and the page gets the message instead.
        problem = QString::fromStdString(error_message(e));
    }
    atlasPage_->setAtlas(session_.atlas, problem);
}

void TownsWindow::takePlace(bool transit) {
    MainWindowState& win = session_.window;
    // A person of the names window cannot take a place for transits, matching the disabled
    // buttons.
    if (transit && win.townsForNames) return;
    const std::optional<AtlasPlace> place = atlasPage_->currentPlace();
    if (!place) return;
    const AtlasHandover h = atlas_handover(*place);
    win.townText = h.placeText;
    win.townZone = h.zone;
    session_.state.lonText = h.lonText;
    session_.state.latText = h.latText;
    // A person of the names window takes the zone into its record (see NamesWindow).
    if (!win.townsForNames) session_.inputs.setClockChoice(transit, ClockChoice::in_zone(h.zone));
    (transit ? win.useAsTransit : win.useAsNatal) = true;
    QDialog::accept();
}

void TownsWindow::reject() {
    // A record being edited is stored first; one the store refuses keeps the window open.
    if (!grid_->postPending()) return;
    // Only useAsNatal is cleared; useAsTransit keeps its value.
    session_.window.useAsNatal = false;
    QDialog::reject();
}

void TownsWindow::toggleLock() {
    // lock is the new state; a pending edit is stored only when locking, so nothing half-edited is
    // left behind a read-only grid.
    const bool lock = !towns_.readOnly();
    if (lock && !grid_->postPending()) return;
    grid_->setReadOnly(lock);
    // The caption names the action the next click will do.
    button(Button::Lock)
        ->setText(lock ? QStringLiteral("Odemknout pro změnu")
                       : QStringLiteral("Uzamknout pro změnu"));
    grid_->run(CursorGrid::Nav::Refresh);
}

}  // namespace horalun
