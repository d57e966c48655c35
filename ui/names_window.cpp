/*
 * Shows the names table in a dialog and lets the user search it, edit it after unlocking, hand a
 * person's birth data to the main window, and move records to and from the export files. The
 * constructor builds the widgets and binds the field edits, check box and memo to a CursorGrid
 * over the names_ cursor, so the grid and the cursor must exist before any binding. Every handler
 * first calls grid_->postPending() so a half-edited record is stored or the action is dropped.
 * Results go back through the shared session_.window flags (useAsNatal, useAsTransit,
 * townsForNames) and session_.state texts, which the main window and the towns window also read
 * and set.
 */
#include "ui/names_window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/chart_calculation.h"
#include "data/names_table.h"
#include "ui/guarded.h"
#include "ui/qt_text.h"
#include "ui/towns_window.h"

namespace horalun {

namespace {

// Caps the list in the export question. With 13 unencodable records, 10 lines are listed and the
// text ends with "a dalších 3".
constexpr int kMaxListedRecords = 10;

// Each listed line shows the record's description, or a placeholder with row + 1 when the
// description is empty, followed by the captions of its unencodable fields. Row 0 is therefore
// shown as "řádek 1".
QString unencodable_question(const std::vector<UnencodableRecord>& records) {
    QString list;
    for (size_t i = 0; i < records.size() && i < size_t(kMaxListedRecords); ++i) {
        QStringList fields;
        for (const std::string& f : records[i].fields) fields << q(name_field_caption(f));
        const QString who = records[i].description.empty()
                                ? QStringLiteral("(bez jména, řádek %1)").arg(records[i].row + 1)
                                : q(records[i].description);
        list += QStringLiteral("\n   %1 (%2)").arg(who, fields.join(QStringLiteral(", ")));
    }
    if (records.size() > size_t(kMaxListedRecords))
        list += QStringLiteral("\n   a dalších %1").arg(records.size() - kMaxListedRecords);
    return QStringLiteral(
               "Tyto záznamy obsahují znaky, které soubory exportu (kódování "
               "Windows-1250) nepojmou:%1\n\nExportovat je s nejbližšími znaky, které "
               "soubory pojmou? Při volbě „Ne“ se nic neexportuje.")
        .arg(list);
}

// Whether any text of the record would change in the export files.
std::vector<std::string> unencodable_fields(const NameRecord& record) {
    // Compares each field and the note with their nearest Windows-1250 rendering. fields[i] is
    // reported under kNameFields[i], so the two must stay in the same order. An empty result means
    // the record exports unchanged.
    std::vector<std::string> fields;
    for (size_t i = 0; i < record.fields.size(); ++i)
        if (nearest_windows1250(record.fields[i]) != record.fields[i])
            fields.emplace_back(kNameFields[i]);
    if (nearest_windows1250(record.note) != record.note) fields.emplace_back("poznamka");
    return fields;
}

// The bold 12-pixel font used by the labels, edits, grid and header. The fixed geometry below is
// sized for this pixel size.
QFont bold_font() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}

}  // namespace

NamesWindow::NamesWindow(ChartSession& session, const QString& folder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      session_(session),
      folder_(folder),
      names_(session.db, kNamesTable) {
    // Set before the first guarded() call, because guarded() dereferences the prompter. Tests
    // replace it after construction.
    prompter = &session.prompter;
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Databáze jmen, datumů a souřadnic"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    setFont(font);
    const QFont bold = bold_font();
    // Fits a 1280 x 720 screen with its frame, as the main window does.
    setFixedSize(1235, 564);

    // Every label is 18 pixels high above its control. The buddy lets the "&" mnemonic in the
    // caption move focus to that edit.
    auto label = [&](const QString& text, int x, int y, int w, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setFont(bold);
        l->setGeometry(x, y, w, 18);
        if (buddy) l->setBuddy(buddy);
        return l;
    };

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("Edit1"));
    search_->setFont(bold);
    search_->setGeometry(8, 26, 250, 24);
    install_key_filter(search_, KeyFilter::Text);
    label(QStringLiteral("&Hledání:"), 8, 8, 250, search_);

    auto* group = new QGroupBox(QStringLiteral("Prvotní vyhledávání dle:"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    group->setGeometry(8, 62, 250, 84);
    const QString radioCaptions[4] = {QStringLiteral("Jména"), QStringLiteral("Příjmení"),
                                      QStringLiteral("Města"), QStringLiteral("E-Mailu")};
    for (int i = 0; i < 4; ++i) {
        radios_[size_t(i)] = new QRadioButton(radioCaptions[i], group);
        // Lays the radios out two per row. For example, i = 3 gives x = 12 + 118 = 130 and y = 26
        // + 26 = 52.
        radios_[size_t(i)]->setGeometry(12 + (i % 2) * 118, 26 + (i / 2) * 26, 112, 22);
    }
    // The toggled connections are made later, so this default tick neither writes the settings nor
    // re-sorts the table.
    radios_[0]->setChecked(true);

    // The field edits: two columns of labels over edits.
    struct FieldPlace {
        const char* field;
        const char* caption;
        int x, y, w;
        KeyFilter filter;
    };
    const FieldPlace places[] = {
        {"jmeno", "&Jméno:", 272, 8, 200, KeyFilter::Text},
        {"prijmeni", "&Příjmení:", 272, 60, 200, KeyFilter::Text},
        {"datum", "&Datum:", 272, 112, 120, KeyFilter::Date},
        {"cas", "Č&as:", 272, 164, 80, KeyFilter::Time},
        {"delka", "Dé&lka:", 488, 8, 90, KeyFilter::Longitude},
        {"sirka", "Šíř&ka:", 596, 8, 90, KeyFilter::Latitude},
        {"mesto", "&Město:", 488, 60, 260, KeyFilter::Text},
        {"email", "&E Mail:", 488, 112, 260, KeyFilter::Text},
    };

    // Column positions matter: titleClicked maps indexes 0, 1, 6 and 7 to fields, and the clock
    // branch below resizes columns[6] and [7].
    std::vector<GridColumn> columns = {
        {"jmeno", QStringLiteral("Jméno"), 150, KeyFilter::Text},
        {"prijmeni", QStringLiteral("Příjmení"), 150, KeyFilter::Text},
        {"datum", QStringLiteral("Datum"), 96, KeyFilter::Date},
        {"cas", QStringLiteral("Čas"), 56, KeyFilter::Time},
        {"delka", QStringLiteral("Délka"), 64, KeyFilter::Longitude},
        {"sirka", QStringLiteral("Šířka"), 64, KeyFilter::Latitude},
        {"mesto", QStringLiteral("Město"), 300, KeyFilter::Text},
        {"email", QStringLiteral("E-Mail"), 260, KeyFilter::Text},
    };
    // How the birth clock is read: empty for the Czech rule, SEC, LMT or a zone's name.
    // The town and e-mail columns give it room, so that all fit the grid's width.
    if (names_.fieldIndex(kNameClockField) >= 0) {
        // Town and e-mail give up 50 and 60 pixels toward the 150-pixel clock column, which is
        // added only when the table has that field.
        columns[6].width = 250;
        columns[7].width = 200;
        columns.push_back(
            {kNameClockField, QStringLiteral("Hodiny (pásmo)"), 150, KeyFilter::Text});
    }
    // The grid reaches the prompter through this lambda on each use, so a prompter replaced after
    // construction is still the one it uses.
    grid_ = new CursorGrid(
        names_, std::move(columns), [this]() -> Prompter& { return *prompter; }, this);
    CursorView* view = grid_->view();
    view->setObjectName(QStringLiteral("DBGrid1"));
    view->setGeometry(8, 248, 1219, 274);
    view->setFont(bold);
    view->horizontalHeader()->setFont(bold);
    view->horizontalHeader()->setStretchLastSection(true);
    grid_->navigator()->setObjectName(QStringLiteral("DBNavigator1"));
    grid_->navigator()->setGeometry(8, 528, 340, 28);

    // The edits are made after the grid because bindEdit needs grid_. Each label sits at p.y and
    // its edit 18 pixels below it.
    for (const FieldPlace& p : places) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(p.field));
        edit->setFont(bold);
        edit->setGeometry(p.x, p.y + 18, p.w, 24);
        label(QString::fromUtf8(p.caption), p.x, p.y, p.w + 20, edit);
        grid_->bindEdit(edit, p.field, p.filter);
        // fieldEdit() looks names up with at(), so a field name missing from places throws.
        edits_[p.field] = edit;
    }
    summer_ = new QCheckBox(QStringLiteral("Letní čas"), this);
    summer_->setObjectName(QStringLiteral("DBCheckBox1"));
    summer_->setFont(bold);
    summer_->setGeometry(488, 180, 200, 24);
    grid_->bindCheck(summer_, "letni_cas");

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("DBMemo1"));
    memo_->setGeometry(760, 26, 220, 208);
    label(QStringLiteral("Poznámky ke jménu:"), 760, 8, 220, nullptr);
    grid_->bindMemo(memo_, "poznamka");

    const QString captions[kButtonCount] = {QStringLiteral("&Vložit jako horoskop"),
                                            QStringLiteral("Vložit jako &tranzity / partnerský"),
                                            QStringLiteral("&Souřadnice měst"),
                                            QStringLiteral("E&xport dat"),
                                            QStringLiteral("Export řádk&u"),
                                            QStringLiteral("&Import dat"),
                                            QStringLiteral("Odemknout pro změnu"),
                                            QStringLiteral("&Zrušení")};
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setGeometry(992, 8 + i * 29, 235, 26);
        b->setAutoDefault(false);  // Enter belongs to the edits and the grid
        buttons_[size_t(i)] = b;
    }
    connect(button(Button::AsNatal), &QPushButton::clicked, this, [this] { takePerson(false); });
    connect(button(Button::AsTransit), &QPushButton::clicked, this, [this] { takePerson(true); });
    connect(button(Button::Towns), &QPushButton::clicked, this, &NamesWindow::townCoordinates);
    connect(button(Button::ExportAll), &QPushButton::clicked, this, &NamesWindow::exportAll);
    connect(button(Button::ExportRow), &QPushButton::clicked, this, &NamesWindow::exportRow);
    connect(button(Button::Import), &QPushButton::clicked, this, &NamesWindow::importData);
    connect(button(Button::Lock), &QPushButton::clicked, this, &NamesWindow::toggleLock);
    connect(button(Button::Cancel), &QPushButton::clicked, this, &NamesWindow::reject);

    // Activating a grid row takes that person as the natal chart, like the first button.
    grid_->activated = [this] { takePerson(false); };
    grid_->titleClicked = [this](int column) { titleClicked(column); };
    grid_->changed = [this] { updateExportButtons(); };
    connect(search_, &QLineEdit::textChanged, this, &NamesWindow::search);
    // Enter in the search edit moves focus to the grid.
    connect(search_, &QLineEdit::returnPressed, view, qOverload<>(&QWidget::setFocus));

    // Opening: the lock, the remembered search field, the first record.
    creating_ = true;
    // Kept in saveMode_ because useAsNatal is later cleared by timerTick, reject and
    // townCoordinates.
    const bool saveMode = session_.window.useAsNatal;
    saveMode_ = saveMode;
    button(Button::Import)->setEnabled(names_export_has_lines(folder_.toStdString()));
    // Save mode leaves the table editable. Otherwise the table is locked, and import and town
    // lookup stay off until toggleLock unlocks it.
    if (saveMode) {
        button(Button::Lock)->setText(QStringLiteral("Uzamknout pro změnu"));
    } else {
        names_.setReadOnly(true);
        guarded([this] { names_.refresh(); });
        button(Button::Import)->setEnabled(false);
        button(Button::Towns)->setEnabled(false);
    }
    // Connected only now, so restoring the remembered choice below goes through chooseSearchField.
    for (int i = 0; i < 4; ++i)
        connect(radios_[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) chooseSearchField(i);
        });
    searchField_ = kNameSearchFields[0];
    long long remembered = 0;
    // If the settings read fails, remembered stays 0, falls outside 1..4 and is ignored.
    guarded([&] { remembered = session_.settings.asInteger("nast_jmena"); });
    if (remembered >= 1 && remembered <= 4) {
        // toggled does not fire for a radio that is already checked, so that case calls
        // chooseSearchField directly.
        if (radios_[size_t(remembered - 1)]->isChecked())
            chooseSearchField(int(remembered - 1));  // the box is already ticked
        else
            radios_[size_t(remembered - 1)]->setChecked(true);
    }
    // Searching with empty text places the cursor at the start of the current search order.
    if (hasRecords()) guarded([this] { find_name_nearest(names_, searchField_, ""); });
    grid_->sync();
    updateExportButtons();
    // While creating_ was true, chooseSearchField left focus alone. From here on it moves focus to
    // the search edit.
    creating_ = false;

    if (saveMode) {
        const ChartState& st = session_.state;
        const MainWindowState& win = session_.window;
        // The catch cancels a failed insert so the cursor does not stay in Insert state, then
        // rethrows so guarded() reports the error.
        guarded([&] {
            try {
                names_.insert();
                names_.setText("datum", st.dateText);
                names_.setText("cas", st.timeText);
                names_.setText("delka", st.lonText);
                names_.setText("sirka", st.latText);
                // Summer time is stored if either the natal or the transit handover flag is set.
                names_.setBoolean("letni_cas", win.natalDstHandover || win.transitDstHandover);
                if (names_.fieldIndex(kNameClockField) >= 0)
                    names_.setText(kNameClockField, clock_choice_text(win.clockHandover));
                names_.post();
            } catch (...) {
                if (names_.state() == Cursor::State::Insert) names_.cancel();
                throw;
            }
        });
        grid_->sync();
        updateExportButtons();
    }

    // In save mode, the first tick after 300 ms clears useAsNatal and stops the timer. Otherwise
    // each tick returns at once.
    timer_.setInterval(300);
    connect(&timer_, &QTimer::timeout, this, &NamesWindow::timerTick);
    timer_.start();
    view->setFocus();
}

// The grid and the bound controls go first: they read through the cursor.
NamesWindow::~NamesWindow() {
    // Stopped first so timerTick cannot run while the window is being torn down.
    timer_.stop();
    delete grid_->view();
    delete grid_;
}

// Callers treat false as "the work threw" and abandon the action.
bool NamesWindow::guarded(const std::function<void()>& work) {
    return run_guarded(*prompter, work);
}

// Only std::exception is caught here. Anything else propagates to the caller.
bool NamesWindow::hasRecords() const {
    try {
        return !names_.isEmpty();
    } catch (const std::exception&) {
        return false;  // an unreadable table searches and exports nothing
    }
}

void NamesWindow::updateExportButtons() {
    const bool any = hasRecords();
    button(Button::ExportAll)->setEnabled(any);
    button(Button::ExportRow)->setEnabled(any);
}

// Stored 1-based under "nast_jmena", matching the 1..4 check in the constructor.
void NamesWindow::chooseSearchField(int i) {
    searchField_ = kNameSearchFields[size_t(i)];
    Cursor& settings = session_.settings;
    guarded([&] {
        try {
            settings.edit();
            settings.setInteger("nast_jmena", i + 1);
            settings.post();
        } catch (...) {
            // Cancels only if edit() actually left Browse state.
            if (settings.state() != Cursor::State::Browse) settings.cancel();
            throw;
        }
    });
    if (!hasRecords()) {
        updateExportButtons();
        return;
    }
    // A pending edit must be stored before the order changes. If the store refuses it, the old
    // order stays.
    if (!grid_->postPending()) return;
    guarded([this] { names_.selectIndex(searchField_); });
    grid_->sync();
    if (!creating_) search_->setFocus();
}

// Columns other than 0, 1, 6 and 7 keep the current search field but still re-sort and jump.
void NamesWindow::titleClicked(int column) {
    if (!hasRecords()) return;
    static const std::map<int, const char*> kTitleFields = {
        {0, "jmeno"}, {1, "prijmeni"}, {6, "mesto"}, {7, "email"}};
    if (!grid_->postPending()) return;
    if (const auto it = kTitleFields.find(column); it != kTitleFields.end())
        searchField_ = it->second;
    guarded([this] {
        names_.selectIndex(searchField_);
        // Jumps close to the start of the alphabet in the new order.
        names_.findNearest("a");
    });
    grid_->sync();
    search_->setFocus();
}

void NamesWindow::search(const QString& text) {
    if (!hasRecords()) return;
    if (!grid_->postPending()) return;
    guarded([&] { find_name_nearest(names_, searchField_, text.toStdString()); });
    grid_->sync();
}

// With an empty table, h stays default-constructed and its empty texts are handed over.
void NamesWindow::takePerson(bool transit) {
    if (!grid_->postPending()) return;
    PersonHandover h;
    // If reading the record fails, the dialog stays open and nothing is handed over.
    if (hasRecords() && !guarded([&] { h = person_handover(names_); })) return;
    ChartState& st = session_.state;
    MainWindowState& win = session_.window;
    st.dateText = h.dateText;
    st.timeText = h.timeText;
    st.lonText = h.lonText;
    st.latText = h.latText;
    win.clockHandover = h.clock;
    const ChartPerson person{h.name, h.town, h.dateText, h.timeText, h.lonText, h.latText};
    (transit ? win.transitPerson : win.natalPerson) = person;
    if (transit) {
        win.transitDstHandover = h.summer;
        win.useAsTransit = true;
    } else {
        win.natalDstHandover = h.summer;
        win.useAsNatal = true;
    }
    // The caller reads the handover from session_ after accept.
    QDialog::accept();
}

void NamesWindow::reject() {
    // A record being edited is stored, as any move would store it; one the store refuses keeps
    // the window open.
    if (!grid_->postPending()) return;
    // Cleared so the main window sees that nothing was taken.
    session_.window.useAsNatal = false;
    QDialog::reject();
}

// townsForNames tells the towns window who opened it. A chosen town comes back as useAsNatal set,
// with coordinates in session_.state and the town and zone in session_.window.
void NamesWindow::townCoordinates() {
    MainWindowState& win = session_.window;
    win.useAsNatal = false;
    win.townsForNames = true;
    std::unique_ptr<TownsWindow> towns;
    if (!guarded([&] { towns = std::make_unique<TownsWindow>(session_, this); })) return;
    // The towns window reports through this window's prompter, which may be a test's.
    towns->prompter = prompter;
    execDialog(*towns);
    // The dialog is destroyed before its results are read.
    towns.reset();
    if (!win.useAsNatal) return;
    win.useAsNatal = false;
    const std::string lon = session_.state.lonText;
    const std::string lat = session_.state.latText;
    const std::string town = win.townText;
    // The setField calls run in order and stop at the first refusal, so the zone is written only
    // after longitude, latitude and town are all accepted.
    const std::string zone = win.townZone;
    // An atlas place also sets the person's clock to its zone; a Czech town leaves the clock.
    if (grid_->setField("delka", lon) && grid_->setField("sirka", lat) &&
        grid_->setField("mesto", town) && !zone.empty() && names_.fieldIndex(kNameClockField) >= 0)
        grid_->setField(kNameClockField, zone);
    grid_->view()->setFocus();
}

void NamesWindow::exportAll() {
    if (!grid_->postPending()) return;
    std::vector<UnencodableRecord> unencodable;
    // The whole database is scanned first. Answering "Ne" exports nothing.
    if (!guarded([&] { unencodable = find_unencodable(*session_.db); })) return;
    if (!unencodable.empty() &&
        !prompter->ask_yes_no(unencodable_question(unencodable).toStdString()))
        return;
    ExportResult result;
    if (!guarded([&] {
            result = export_all_names(*session_.db, folder_.toStdString(), names_.activeIndex());
        }))
        return;
    prompter->message(result.message, result.ok ? MessageKind::Information : MessageKind::Error);
    // Exported files can now be imported, but only while the table is unlocked.
    if (!names_.readOnly()) button(Button::Import)->setEnabled(true);
}

void NamesWindow::exportRow() {
    if (!grid_->postPending() || !hasRecords()) return;
    NameRecord record;
    if (!guarded([&] { record = read_name_record(names_); })) return;
    if (const std::vector<std::string> fields = unencodable_fields(record); !fields.empty()) {
        UnencodableRecord u;
        u.row = names_.recNo();
        // Description is fields[1] followed by fields[0], with a space only when fields[0] is set:
        // {"A", "B"} gives "B A", and {"", "B"} gives "B".
        u.description = record.fields[1] + (record.fields[0].empty() ? "" : " ") + record.fields[0];
        u.fields = fields;
        // Reuses the whole-export question with this single record.
        if (!prompter->ask_yes_no(unencodable_question({u}).toStdString())) return;
    }
    ExportResult result;
    if (!guarded([&] { result = export_name_row(*session_.db, record, folder_.toStdString()); }))
        return;
    prompter->message(result.message, result.ok ? MessageKind::Information : MessageKind::Error);
    if (!names_.readOnly()) button(Button::Import)->setEnabled(true);
}

// The refresh, grid sync and button update run even if the import threw. A failed import leaves
// result.message empty, so no message is shown.
void NamesWindow::importData() {
    if (names_.readOnly() || !grid_->postPending()) return;
    ImportResult result;
    guarded([&] { result = import_names(*session_.db, folder_.toStdString()); });
    guarded([this] { names_.refresh(); });
    grid_->model()->invalidate();
    grid_->sync();
    updateExportButtons();
    if (!result.message.empty())
        prompter->message(result.message,
                          result.ok ? MessageKind::Information : MessageKind::Error);
    // After a successful import the button stays off until unlocking or an export re-enables it.
    if (result.ok) button(Button::Import)->setEnabled(false);
}

// Unlocking re-checks whether the export files have lines before enabling import. The final
// Refresh redraws the navigator for the new state.
void NamesWindow::toggleLock() {
    if (names_.readOnly()) {
        grid_->setReadOnly(false);
        button(Button::Lock)->setText(QStringLiteral("Uzamknout pro změnu"));
        button(Button::Import)->setEnabled(names_export_has_lines(folder_.toStdString()));
        button(Button::Towns)->setEnabled(true);
    } else {
        // A pending edit is stored first; if the store refuses it the table stays unlocked.
        if (!grid_->postPending()) return;
        grid_->setReadOnly(true);
        button(Button::Lock)->setText(QStringLiteral("Odemknout pro změnu"));
        button(Button::Import)->setEnabled(false);
        button(Button::Towns)->setEnabled(false);
    }
    grid_->view()->setFocus();
    grid_->run(CursorGrid::Nav::Refresh);
}

// The flag is cleared once, on the first tick in save mode, and the timer stops. In other modes
// the timer keeps ticking without effect.
void NamesWindow::timerTick() {
    // Only the save mode's flag is cleared: a town handed over meanwhile keeps its own.
    MainWindowState& win = session_.window;
    if (!saveMode_ || !win.useAsNatal) return;
    grid_->view()->setFocus();
    win.useAsNatal = false;
    timer_.stop();
}

}  // namespace horalun
