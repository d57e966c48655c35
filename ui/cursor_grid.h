// What the names and towns windows share: a grid over a table cursor, editable in place while
// the cursor is writable, with the current row in its own colour, per-column key filters, a
// navigator bar and line edits, a memo and a check box bound to fields of the current record.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/prompter.h"
#include "data/table_store.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace horalun {

inline const QColor kCurrentRowColour(192, 220, 192);

// Paints the current row and the selected or focused cells of a grid in that colour before the
// normal drawing.
class CurrentRowDelegate : public QStyledItemDelegate {
  public:
    explicit CurrentRowDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    QTableView* view_;
};

// The look the grids share: one cell or row selected at a time, no word wrap, no tab moves
// between cells, rows of 22 pixels without row titles.
void style_grid_view(QTableView* view);

// Which characters a field takes from the keyboard. Every text field refuses "|", the
// separator of the names export.
enum class KeyFilter {
    Text,       // anything but "|"
    Date,       // digits, blank and the date separator
    Time,       // digits and ":"
    Longitude,  // digits, "E" and "W" (lower case made capitals)
    Latitude,   // digits, "N" and "S" (likewise)
    Digits,     // digits only
};

// The text a typed character becomes in a field with this filter ("e" → "E" for a longitude),
// or nullopt when the field refuses it.
std::optional<QString> filter_typed_text(KeyFilter filter, const QString& typed);
// Filters the key presses reaching `widget` (a line edit, or a grid before its editor opens).
void install_key_filter(QWidget* widget, KeyFilter filter);

struct GridColumn {
    std::string field;
    QString title;
    int width = 80;
    KeyFilter filter = KeyFilter::Text;
};

// The rows of a cursor's table in the cursor's order. Rows are read through a read-only cursor
// of the model's own, so that painting never moves the edited record; the current record is
// read from the edited cursor itself, pending values included. While a record is inserted it
// shows as an extra last row.
class CursorModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    CursorModel(Cursor& cursor, std::vector<GridColumn> columns, QObject* parent);
    ~CursorModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<GridColumn>& columns() const { return columns_; }
    // The row the edited cursor stands on (the extra row while inserting), -1 when empty.
    int currentRow() const;
    // Catches up with the edited cursor: its order, the writes made since the last call and
    // its state. Resets the model when the rows changed.
    void sync();
    // The next sync re-reads every row (after a refresh or a change of the lock).
    void invalidate();
    // Records in the table as of the last sync (the inserted one not counted).
    int recordCount() const { return count_; }
    // The row id of a row as last read (0 for none), and the row now holding a row id (-1).
    long long rowIdAt(int row) const;
    int rowOf(long long rowId) const;

    // Writing a cell: the cursor enters edit state and takes the text. Set by CursorGrid, which
    // shows the store's errors; returns whether the text was taken.
    std::function<bool(int column, const QString& text)> writeCell;

  private:
    Cursor& cursor_;
    std::unique_ptr<Cursor> reader_;
    std::vector<GridColumn> columns_;
    int count_ = 0;
    int current_ = -1;
    bool inserting_ = false;
    unsigned long long generation_ = ~0ULL;
};

// The grid: Enter and the typed keys are its own (filtered by the current column); typing does
// not jump to rows.
class CursorView : public QTableView {
    Q_OBJECT
  public:
    using QTableView::QTableView;
    std::function<KeyFilter(int column)> columnFilter;
    std::function<void()> enterPressed;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString&) override {}
};

// A grid over a cursor with its navigator and bound controls. Every change of the record goes
// through it, so that the grid, the bound controls and the navigator agree; the store's
// errors are shown through `prompter` and leave the table as it was.
class CursorGrid : public QObject {
    Q_OBJECT
  public:
    enum class Nav { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };
    static constexpr int kNavCount = int(Nav::Refresh) + 1;

    // Builds the grid and the navigator as children of `parent`. `prompter` is asked each time,
    // so that the window can replace it.
    CursorGrid(Cursor& cursor, std::vector<GridColumn> columns, std::function<Prompter&()> prompter,
               QWidget* parent);
    ~CursorGrid() override;

    Cursor& cursor() { return cursor_; }
    CursorView* view() const { return view_; }
    CursorModel* model() const { return model_; }
    QWidget* navigator() const { return navigator_; }
    QToolButton* navButton(Nav n) const { return nav_[size_t(n)]; }

    // Field-bound controls: they show the current record, and typing into them puts the record
    // into edit state. Line edits take the field's size as their limit and filter keys.
    void bindEdit(QLineEdit* edit, const std::string& field, KeyFilter filter);
    void bindMemo(QPlainTextEdit* memo, const std::string& field);
    void bindCheck(QCheckBox* box, const std::string& field);

    // After the program moved the cursor: grid, bound controls and navigator follow it.
    void sync();
    // Writes the bound controls' texts into the record and posts a pending edit or insert.
    // False (message shown, record still pending) when the store refused.
    bool postPending();
    // The navigator's actions, also for the windows and the tests.
    void run(Nav n);
    // The record enters edit state (if it is not already being edited) and `field` takes
    // `text`. False when the store refused (message shown).
    bool setField(const std::string& field, const std::string& text);
    void setReadOnly(bool readOnly);
    bool editing() const;
    // Runs `work` on the cursor; an error of the store is shown and false returned.
    bool guarded(const std::function<void()>& work);

    std::function<void()> activated;               // double click, or Enter while browsing
    std::function<void(int column)> titleClicked;  // a click on a column title
    std::function<void()> changed;                 // after a post, an insert or a delete

  private:
    // Whether the record being inserted holds nothing typed.
    bool pendingIsBlank() const;
    struct Bound {
        QWidget* widget = nullptr;
        std::string field;
        enum Kind { Edit, Memo, Check } kind = Edit;
        bool dirty = false;
    };
    void moveToRow(int row);
    void showRecord();
    void updateNavigator();
    bool commitOne(Bound& b);
    bool commitBound();
    bool enterEdit();
    void userTyped(Bound& b);

    Cursor& cursor_;
    std::function<Prompter&()> prompter_;
    CursorModel* model_ = nullptr;
    CursorView* view_ = nullptr;
    QWidget* navigator_ = nullptr;
    std::array<QToolButton*, kNavCount> nav_{};
    std::vector<std::unique_ptr<Bound>> bound_;
    bool syncing_ = false;
    bool loading_ = false;
};

}  // namespace horalun
