/*
 * Connects a database cursor to a table view, a row of navigator buttons and bound line edits,
 * memo boxes and check boxes. CursorModel reads its rows through a second read-only cursor on the
 * same table, so painting never moves the editing cursor, and it shows the pending values of the
 * row being edited or inserted from the main cursor. CursorGrid routes every change: typing enters
 * edit or insert, fields are committed, and Enter, a row move or a navigator button posts the
 * record. sync then refreshes or rebuilds the model, reselects the cursor's row and reloads the
 * widgets. Cursor calls run through run_guarded with the prompter, and no "|" typed or pasted
 * reaches a record.
 */
#include "ui/cursor_grid.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "data/names_table.h"
#include "data/text_format.h"
#include "ui/guarded.h"
#include "ui/qt_text.h"

namespace horalun {

namespace {

bool is_digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Filters the key presses of one widget; a lower-case coordinate letter is sent on as its
// capital.
class KeyFilterObject : public QObject {
  public:
    KeyFilterObject(KeyFilter filter, QObject* parent) : QObject(parent), filter_(filter) {}

    // Returning true swallows the key. A key with Alt but not Ctrl is swallowed, and keys without
    // printable text pass untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Alt with a key is an accelerator the window did not take: it types nothing.
        if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier)
            return true;
        const QString text = key->text();
        // Backspace, Tab, Enter, Escape and the control shortcuts carry no printable text.
        if (text.isEmpty() || !text.at(0).isPrint()) return false;
        // There are three outcomes: nullopt refuses the key, unchanged text passes through, and
        // changed text is sent again as a new key event.
        const std::optional<QString> typed = filter_typed_text(filter_, text);
        if (!typed) return true;
        if (*typed == text) return false;
        // The resent event passes this same filter again, but now its text is unchanged, so it
        // goes through to the widget.
        QKeyEvent capital(QEvent::KeyPress, key->key(), key->modifiers(), *typed,
                          key->isAutoRepeat(), ushort(key->count()));
        QCoreApplication::sendEvent(watched, &capital);
        return true;
    }

  private:
    KeyFilter filter_;
};

// The grid's delegate: the current row's colour, and editors that take the field's size and
// the column's key filter.
class FieldDelegate : public CurrentRowDelegate {
  public:
    FieldDelegate(QTableView* view, CursorModel* model, Cursor& cursor)
        : CurrentRowDelegate(view), model_(model), cursor_(cursor) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        const auto& columns = model_->columns();
        // Only line-edit editors of listed columns get a limit: the field's size when it is
        // positive, and the column's key filter.
        if (auto* line = qobject_cast<QLineEdit*>(editor);
            line && index.column() >= 0 && index.column() < int(columns.size())) {
            const GridColumn& column = columns[size_t(index.column())];
            const int field = cursor_.fieldIndex(column.field);
            if (field >= 0 && cursor_.fields()[size_t(field)].size > 0)
                line->setMaxLength(cursor_.fields()[size_t(field)].size);
            install_key_filter(line, column.filter);
        }
        return editor;
    }

  private:
    CursorModel* model_;
    Cursor& cursor_;
};

QString without_bars(QString text) {
    return text.remove(QLatin1Char('|'));
}

}  // namespace

// Every character must pass the filter, or the whole text is refused. "|" is refused under every
// filter. Only Longitude and Latitude change the text, by raising their letters: "e" under
// Longitude gives "E", while "x" gives nullopt. An empty text gives an empty string, not nullopt.
std::optional<QString> filter_typed_text(KeyFilter filter, const QString& typed) {
    QString out;
    for (const QChar c : typed) {
        if (c == QLatin1Char('|')) return std::nullopt;
        const QChar upper = c.toUpper();
        switch (filter) {
            case KeyFilter::Text:
                out += c;
                break;
            case KeyFilter::Digits:
                if (!is_digit(c)) return std::nullopt;
                out += c;
                break;
            case KeyFilter::Date:
                // The date separator is the one of a default-constructed TextFormat.
                if (!is_digit(c) && c != QLatin1Char(' ') &&
                    c != QLatin1Char(TextFormat{}.dateSeparator))
                    return std::nullopt;
                out += c;
                break;
            case KeyFilter::Time:
                if (!is_digit(c) && c != QLatin1Char(':')) return std::nullopt;
                out += c;
                break;
            case KeyFilter::Longitude:
                if (is_digit(c)) {
                    out += c;
                } else if (upper == QLatin1Char('E') || upper == QLatin1Char('W')) {
                    out += upper;
                } else {
                    return std::nullopt;
                }
                break;
            case KeyFilter::Latitude:
                if (is_digit(c)) {
                    out += c;
                } else if (upper == QLatin1Char('N') || upper == QLatin1Char('S')) {
                    out += upper;
                } else {
                    return std::nullopt;
                }
                break;
        }
    }
    return out;
}

void install_key_filter(QWidget* widget, KeyFilter filter) {
    // The filter object is parented to the widget, so it is deleted with it.
    widget->installEventFilter(new KeyFilterObject(filter, widget));
}

// --- CursorModel ---

CursorModel::CursorModel(Cursor& cursor, std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      cursor_(cursor),
      reader_(std::make_unique<Cursor>(cursor.sharedDatabase(), cursor.tableName(), true)),
      columns_(std::move(columns)) {}

CursorModel::~CursorModel() = default;

int CursorModel::rowCount(const QModelIndex& parent) const {
    // While inserting, the new record is one extra row at index count_, after the stored rows.
    return parent.isValid() ? 0 : count_ + (inserting_ ? 1 : 0);
}

int CursorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

Qt::ItemFlags CursorModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!cursor_.readOnly()) f |= Qt::ItemIsEditable;
    return f;
}

int CursorModel::currentRow() const {
    return current_;
}

QVariant CursorModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid()) return {};
    const std::string& field = columns_[size_t(index.column())].field;
    try {
        // The edited record shows its pending values.
        if ((inserting_ && index.row() == count_) ||
            (cursor_.state() == Cursor::State::Edit && index.row() == current_))
            return q(cursor_.asText(field));
        // Stored rows are read by moving reader_, so the main cursor stays on its record.
        if (index.row() >= count_) return {};
        reader_->moveTo(index.row());
        return q(reader_->asText(field));
    } catch (const std::exception&) {
        return {};  // a locked or damaged row shows empty rather than closing the window
    }
}

bool CursorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !writeCell) return false;
    if (!writeCell(index.column(), value.toString())) return false;
    // The whole row is reported changed, because writeCell goes through setField, which syncs the
    // cursor.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

QVariant CursorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < int(columns_.size()))
        return columns_[size_t(section)].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Gives 0 for any row outside the stored rows, including the insert row. moveToRow takes 0 as "no
// record".
long long CursorModel::rowIdAt(int row) const {
    if (row < 0 || row >= count_) return 0;
    reader_->moveTo(row);
    return reader_->rowId();
}

// Scans row by row, moving reader_ each time, so its cost grows with the table. Gives -1 when no
// row has the id.
int CursorModel::rowOf(long long rowId) const {
    for (int row = 0; row < count_; ++row) {
        reader_->moveTo(row);
        if (reader_->rowId() == rowId) return row;
    }
    return -1;
}

// The fast path, taken when the index, the database generation and the insert state are all
// unchanged, only recomputes the current row and repaints every cell. Anything else resets the
// model around a reselect or refresh of reader_.
void CursorModel::sync() {
    const bool inserting = cursor_.state() == Cursor::State::Insert;
    const unsigned long long generation = cursor_.database().generation();
    if (reader_->activeIndex() == cursor_.activeIndex() && generation == generation_ &&
        inserting == inserting_) {
        // The current row is count_ while inserting, -1 for an empty table, else the cursor's
        // record number. For example, with 5 records and an insert the current row is 5 and
        // rowCount is 6.
        current_ = inserting ? count_ : count_ == 0 ? -1 : cursor_.recNo();
        if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    try {
        if (reader_->activeIndex() != cursor_.activeIndex())
            reader_->selectIndex(cursor_.activeIndex());
        else
            reader_->refresh();
        generation_ = generation;
        count_ = reader_->recordCount();
        current_ = inserting ? count_ : count_ == 0 ? -1 : cursor_.recNo();
    } catch (...) {
        count_ = 0;
        current_ = -1;
        generation_ = ~0ULL;
        inserting_ = false;
        endResetModel();
        throw;
    }
    // inserting_ changes only inside the reset, so the extra row appears together with the new
    // count.
    inserting_ = inserting;
    endResetModel();
}

void CursorModel::invalidate() {
    // Unless the database reports the same all-ones generation, the next sync rebuilds the model.
    generation_ = ~0ULL;
}

// --- CursorView ---

void CursorView::keyPressEvent(QKeyEvent* event) {
    // Enter outside a cell editor goes to enterPressed. Inside an editor it is left to the editor,
    // whose close posts the record through the delegate.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        if (enterPressed) enterPressed();
        event->accept();
        return;
    }
    if ((event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier) {
        event->accept();  // an accelerator the window did not take types nothing
        return;
    }
    const QString text = event->text();
    // Filtering needs a current cell. Refused text is swallowed, and changed text goes straight to
    // QTableView, which may open an editor holding the capital.
    if (columnFilter && !text.isEmpty() && text.at(0).isPrint() && currentIndex().isValid()) {
        const std::optional<QString> typed =
            filter_typed_text(columnFilter(currentIndex().column()), text);
        if (!typed) {
            event->accept();
            return;
        }
        if (*typed != text) {
            QKeyEvent capital(QEvent::KeyPress, event->key(), event->modifiers(), *typed,
                              event->isAutoRepeat(), ushort(event->count()));
            QTableView::keyPressEvent(&capital);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// Gives the grid fixed 22-pixel rows, no row header and single selection, and Tab leaves the grid
// instead of moving between cells.
void style_grid_view(QTableView* view) {
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(22);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setHighlightSections(false);
}

// --- CursorGrid ---

CursorGrid::CursorGrid(Cursor& cursor, std::vector<GridColumn> columns,
                       std::function<Prompter&()> prompter, QWidget* parent)
    : QObject(parent), cursor_(cursor), prompter_(std::move(prompter)) {
    model_ = new CursorModel(cursor_, std::move(columns), this);
    // Cell edits lose their bars and go through setField, so a grid edit enters edit mode as a
    // bound widget does.
    model_->writeCell = [this](int column, const QString& text) {
        return setField(model_->columns()[size_t(column)].field, without_bars(text).toStdString());
    };

    view_ = new CursorView(parent);
    view_->setModel(model_);
    auto* delegate = new FieldDelegate(view_, model_, cursor_);
    view_->setItemDelegate(delegate);
    // A column outside the list gets the Text filter.
    view_->columnFilter = [this](int column) {
        return column >= 0 && column < int(model_->columns().size())
                   ? model_->columns()[size_t(column)].filter
                   : KeyFilter::Text;
    };
    view_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    style_grid_view(view_);
    QHeaderView* header = view_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(true);
    for (int c = 0; c < int(model_->columns().size()); ++c)
        header->resizeSection(c, model_->columns()[size_t(c)].width);

    // A row changed by the user moves the cursor there. syncing_ keeps sync's own reselection from
    // calling moveToRow back. The repaint moves the current row's colour.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                view_->viewport()->update();
                if (!syncing_ && current.isValid()) moveToRow(current.row());
            });
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        if (titleClicked) titleClicked(column);
    });
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] {
        if (!editing() && activated) activated();
    });
    view_->enterPressed = [this] {
        if (editing()) {
            postPending();
        } else if (activated) {
            activated();
        }
    };
    // Enter in a cell's editor posts the record, as the grid's Enter does.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) postPending();
            });

    // The lambda captures this, which is why the destructor clears it.
    cursor_.beforeDelete = [this] { return prompter_().ask_yes_no(kDeleteRecordQuestion); };

    navigator_ = new QWidget(parent);
    auto* row = new QHBoxLayout(navigator_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    struct NavFace {
        const char* symbol;
        const char* tip;
    };
    // The order must follow Nav, since button i runs Nav(i) and updateNavigator reaches the
    // buttons by Nav values.
    static const NavFace kFaces[kNavCount] = {{"|◀", "První záznam"},  {"◀", "Předchozí záznam"},
                                              {"▶", "Další záznam"},   {"▶|", "Poslední záznam"},
                                              {"+", "Vložit záznam"},  {"−", "Vymazat záznam"},
                                              {"▲", "Upravit záznam"}, {"✔", "Uložit změny"},
                                              {"✘", "Zrušit změny"},   {"↻", "Obnovit data"}};
    for (int i = 0; i < kNavCount; ++i) {
        auto* button = new QToolButton(navigator_);
        button->setText(QString::fromUtf8(kFaces[i].symbol));
        button->setToolTip(QString::fromUtf8(kFaces[i].tip));
        button->setObjectName(QStringLiteral("nav%1").arg(i));
        // Buttons take no focus, so a click leaves the focus in the widget being edited.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        row->addWidget(button);
        nav_[size_t(i)] = button;
        connect(button, &QToolButton::clicked, this, [this, i] { run(Nav(i)); });
    }
}

CursorGrid::~CursorGrid() {
    cursor_.beforeDelete = nullptr;
}

// The returned bool tells callers whether to go on after the work.
bool CursorGrid::guarded(const std::function<void()>& work) {
    return run_guarded(prompter_(), work);
}

bool CursorGrid::editing() const {
    return cursor_.state() == Cursor::State::Edit || cursor_.state() == Cursor::State::Insert;
}

// textEdited fires only for the user's edits, not for setText, so showRecord's reloads never mark
// the field dirty. Enter commits every binding and resyncs the model.
void CursorGrid::bindEdit(QLineEdit* edit, const std::string& field, KeyFilter filter) {
    auto b = std::make_unique<Bound>();
    b->widget = edit;
    b->field = field;
    b->kind = Bound::Edit;
    const int index = cursor_.fieldIndex(field);
    if (index >= 0 && cursor_.fields()[size_t(index)].size > 0)
        edit->setMaxLength(cursor_.fields()[size_t(index)].size);
    install_key_filter(edit, filter);
    Bound* raw = b.get();
    connect(edit, &QLineEdit::textEdited, this, [this, raw] { userTyped(*raw); });
    connect(edit, &QLineEdit::returnPressed, this, [this] {
        if (commitBound()) model_->sync();
    });
    bound_.push_back(std::move(b));
}

void CursorGrid::bindMemo(QPlainTextEdit* memo, const std::string& field) {
    auto b = std::make_unique<Bound>();
    b->widget = memo;
    b->field = field;
    b->kind = Bound::Memo;
    Bound* raw = b.get();
    // textChanged also fires on setPlainText, hence the loading_ check.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, raw] {
        if (!loading_) userTyped(*raw);
    });
    bound_.push_back(std::move(b));
}

void CursorGrid::bindCheck(QCheckBox* box, const std::string& field) {
    auto b = std::make_unique<Bound>();
    b->widget = box;
    b->field = field;
    b->kind = Bound::Check;
    // clicked fires only for the user's clicks. When the value is not taken, the record is
    // reloaded, so the box shows the stored value again.
    connect(box, &QCheckBox::clicked, this, [this, field](bool checked) {
        if (!setField(field, checked ? "True" : "False")) showRecord();
    });
    bound_.push_back(std::move(b));
}

void CursorGrid::userTyped(Bound& b) {
    if (b.kind == Bound::Edit) {
        auto* edit = static_cast<QLineEdit*>(b.widget);
        // A pasted "|" goes the way of a typed one.
        if (edit->text().contains(QLatin1Char('|'))) {
            const int pos = edit->cursorPosition();
            edit->setText(without_bars(edit->text()));
            // The cursor position is clamped, because removing bars shortened the text.
            edit->setCursorPosition(std::min(pos, int(edit->text().size())));
        }
    }
    b.dirty = true;
    // The first keystroke enters edit, or insert on an empty table. If that fails, the typed text
    // is discarded by reloading the widgets.
    if (!editing()) {
        if (!enterEdit()) {
            b.dirty = false;
            showRecord();
            return;
        }
        sync();
    }
    // Texts go into the record as they are typed; a date or a number waits for Enter or the
    // next move, which convert it.
    const int index = cursor_.fieldIndex(b.field);
    const bool plain = index >= 0 && (cursor_.fields()[size_t(index)].type == FieldType::String ||
                                      cursor_.fields()[size_t(index)].type == FieldType::Memo);
    // A date or number is converted only at Enter or the next move, so a half-typed value never
    // reaches the record yet.
    if (plain && commitOne(b)) model_->sync();
    updateNavigator();
}

bool CursorGrid::enterEdit() {
    if (editing()) return true;
    // Editing an empty table starts a new record.
    return guarded([this] {
        if (cursor_.isEmpty())
            cursor_.insert();
        else
            cursor_.edit();
    });
}

// On failure the focus goes back to the widget and the dirty flag stays, so the next post tries
// again.
bool CursorGrid::commitOne(Bound& b) {
    if (!b.dirty) return true;
    if (!editing() && !enterEdit()) return false;
    const QString text = b.kind == Bound::Memo
                             ? static_cast<QPlainTextEdit*>(b.widget)->toPlainText()
                             : static_cast<QLineEdit*>(b.widget)->text();
    if (!guarded([&] { cursor_.setText(b.field, text.toStdString()); })) {
        b.widget->setFocus();
        return false;
    }
    b.dirty = false;
    return true;
}

bool CursorGrid::commitBound() {
    // Stops at the first binding that fails, so the later ones stay dirty.
    for (auto& b : bound_)
        if (!commitOne(*b)) return false;
    return true;
}

// Always syncs, even when the value was not taken, so the grid and the widgets show what the
// record holds.
bool CursorGrid::setField(const std::string& field, const std::string& text) {
    if (!enterEdit()) return false;
    const bool ok = guarded([&] { cursor_.setText(field, text); });
    sync();
    return ok;
}

// Returns true when there is nothing to post. changed is called only after a cancel or post,
// followed by a sync.
bool CursorGrid::postPending() {
    if (!commitBound()) return false;
    if (!editing()) return true;
    // A new record nobody typed into is dropped, not stored as an empty person.
    if (cursor_.state() == Cursor::State::Insert && pendingIsBlank()) {
        guarded([this] { cursor_.cancel(); });
        sync();
        if (changed) changed();
        return true;
    }
    if (!guarded([this] { cursor_.post(); })) return false;
    sync();
    if (changed) changed();
    return true;
}

// Null fields are skipped, a boolean counts only when true, and any non-empty text counts. A new
// record whose only value is a false check box is blank.
bool CursorGrid::pendingIsBlank() const {
    for (const FieldInfo& f : cursor_.fields()) {
        if (cursor_.isNull(f.name)) continue;
        if (f.type == FieldType::Boolean ? cursor_.asBoolean(f.name)
                                         : !cursor_.asText(f.name).empty())
            return false;
    }
    return true;
}

void CursorGrid::moveToRow(int row) {
    const int current = model_->currentRow();
    if (row == current) return;
    // The clicked record, by its row id: posting the edited one may reorder the rows.
    long long target = 0;
    // If reading the row id fails, target stays 0 and the plain row number is used.
    guarded([&] { target = model_->rowIdAt(row); });
    if (!postPending()) {
        // A failed post leaves the cursor in edit, and sync puts the selection back on that
        // record.
        sync();  // back onto the record still being edited
        return;
    }
    guarded([&] {
        // Falls back to the clicked row number, clamped to the last row. For example, clicking row
        // 4 after the post left 4 rows goes to row 3.
        const int now = target ? model_->rowOf(target) : -1;
        cursor_.moveTo(now >= 0 ? now : std::min(row, model_->recordCount() - 1));
    });
    sync();
}

void CursorGrid::sync() {
    syncing_ = true;
    guarded([this] { model_->sync(); });
    const int row = model_->currentRow();
    const QModelIndex current = view_->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    if (row >= 0) {
        const QModelIndex target = model_->index(row, column);
        // Reselection happens only when the index differs, which keeps the current column.
        if (target != current)
            view_->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
        view_->scrollTo(target);
    }
    view_->viewport()->update();
    syncing_ = false;
    // The widgets are reloaded after syncing_ is cleared, since showRecord may raise signals that
    // must act normally.
    showRecord();
    updateNavigator();
}

void CursorGrid::showRecord() {
    loading_ = true;
    const bool readOnly = cursor_.readOnly();
    const bool hasRecord = model_->currentRow() >= 0;
    for (auto& b : bound_) {
        // Dirty widgets keep their typed text. Others are set only when the text differs, which
        // avoids moving the text cursor and raising change signals.
        if (b->dirty) continue;
        std::string text;
        if (hasRecord) {
            try {
                text = cursor_.asText(b->field);
            } catch (const std::exception&) {
                // A record that cannot be read shows empty fields.
                text.clear();
            }
        }
        switch (b->kind) {
            case Bound::Edit: {
                auto* edit = static_cast<QLineEdit*>(b->widget);
                if (edit->text() != q(text)) edit->setText(q(text));
                edit->setReadOnly(readOnly);
                break;
            }
            case Bound::Memo: {
                auto* memo = static_cast<QPlainTextEdit*>(b->widget);
                if (memo->toPlainText() != q(text)) memo->setPlainText(q(text));
                memo->setReadOnly(readOnly);
                break;
            }
            case Bound::Check: {
                auto* box = static_cast<QCheckBox*>(b->widget);
                box->setChecked(text == "True");
                // A locked table keeps the box's look but takes no clicks.
                box->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
                box->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
                break;
            }
        }
    }
    loading_ = false;
}

void CursorGrid::updateNavigator() {
    const bool writable = !cursor_.readOnly();
    const bool edit = editing();
    const int row = model_->currentRow();
    const int count = model_->recordCount();
    // While editing, moves are enabled whenever there are records, because a move posts first.
    // When not editing on row 0 of 3, First and Prior are off while Next and Last are on.
    const bool canGoBack = !edit ? row > 0 : count > 0;
    const bool canGoOn = !edit ? row >= 0 && row < count - 1 : count > 0;
    nav_[size_t(Nav::First)]->setEnabled(canGoBack);
    nav_[size_t(Nav::Prior)]->setEnabled(canGoBack);
    nav_[size_t(Nav::Next)]->setEnabled(canGoOn);
    nav_[size_t(Nav::Last)]->setEnabled(canGoOn);
    nav_[size_t(Nav::Insert)]->setEnabled(writable);
    // Delete also stays on for an unposted new record, which it cancels.
    nav_[size_t(Nav::Delete)]->setEnabled(writable && (count > 0 || edit));
    nav_[size_t(Nav::Edit)]->setEnabled(writable && !edit);
    nav_[size_t(Nav::Post)]->setEnabled(writable && edit);
    nav_[size_t(Nav::Cancel)]->setEnabled(writable && edit);
    nav_[size_t(Nav::Refresh)]->setEnabled(!edit);
}

void CursorGrid::setReadOnly(bool readOnly) {
    // Dirty flags are cleared first, so showRecord replaces the typed text with stored values.
    for (auto& b : bound_) b->dirty = false;
    cursor_.setReadOnly(readOnly);  // drops a pending edit
    model_->invalidate();
    sync();
}

void CursorGrid::run(Nav n) {
    switch (n) {
        case Nav::First:
        case Nav::Prior:
        case Nav::Next:
        case Nav::Last: {
            if (!postPending()) return;
            guarded([&] {
                if (n == Nav::First) cursor_.first();
                if (n == Nav::Prior) cursor_.prior();
                if (n == Nav::Next) cursor_.next();
                if (n == Nav::Last) cursor_.last();
            });
            break;
        }
        case Nav::Insert:
            if (!postPending()) return;
            guarded([this] { cursor_.insert(); });
            break;
        case Nav::Delete: {
            // An unposted new record is cancelled without the delete question.
            if (cursor_.state() == Cursor::State::Insert) {
                for (auto& b : bound_) b->dirty = false;
                guarded([this] { cursor_.cancel(); });
                break;
            }
            if (!postPending()) return;
            if (model_->recordCount() == 0) return;
            // An unchanged generation means nothing was removed, because the question was declined
            // or the removal failed. Then only the common sync runs, and changed is not called.
            const unsigned long long before = cursor_.database().generation();
            guarded([this] { cursor_.remove(); });
            if (cursor_.database().generation() != before) {
                sync();
                if (changed) changed();
                return;
            }
            break;
        }
        case Nav::Edit:
            enterEdit();
            break;
        case Nav::Post:
            // Returns early because postPending syncs on its own after a post or cancel.
            postPending();
            return;
        case Nav::Cancel:
            for (auto& b : bound_) b->dirty = false;
            guarded([this] { cursor_.cancel(); });
            break;
        case Nav::Refresh:
            if (!postPending()) return;
            guarded([this] { cursor_.refresh(); });
            // Invalidates after the refresh, so sync rebuilds the model even when the generation
            // did not change.
            model_->invalidate();
            break;
    }
    sync();
}

void CurrentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    // The whole current row gets kCurrentRowColour, not only the current cell. The selected state
    // is removed so that the style does not paint its own highlight over the colour.
    const bool marked = index.row() == view_->currentIndex().row() ||
                        (option.state & (QStyle::State_Selected | QStyle::State_HasFocus));
    if (!marked) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    opt.state &= ~QStyle::State_Selected;
    opt.backgroundBrush = kCurrentRowColour;
    painter->fillRect(opt.rect, kCurrentRowColour);
    QStyledItemDelegate::paint(painter, opt, index);
}

}  // namespace horalun
