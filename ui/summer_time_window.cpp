/*
 * Shows the summer- and winter-time periods of the letnicasy table in a fixed-size grid that
 * cannot be edited. PeriodModel reads each cell by moving the window's cursor to the row and
 * taking the field as text, so the model and the window share one cursor. The window owns that
 * cursor and deletes the grid first in its destructor. The grid selects whole rows, and a delegate
 * colours the current row.
 */
#include "ui/summer_time_window.h"

#include <array>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include "ui/cursor_grid.h"

namespace horalun {

namespace {

// Column order of the grid. Indices 2 and 4 are the time fields trimmed in data(), and
// headerData's captions follow the same order.
constexpr std::array<const char*, 5> kFields = {"typ", "datumod", "casod", "datumdo", "casdo"};

// The rows of the cursor as they stand in the table; dates in the short form, times as hours
// and minutes.
class PeriodModel : public QAbstractTableModel {
  public:
    PeriodModel(Cursor& periods, QObject* parent)
        : QAbstractTableModel(parent), periods_(periods) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat table: a valid parent index has no child rows.
        return parent.isValid() ? 0 : periods_.recordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(kFields.size());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        try {
            // data() is const, but it still moves the shared cursor through the reference. Each
            // painted cell therefore repositions it.
            periods_.moveTo(index.row());
            std::string text = periods_.asText(kFields[size_t(index.column())]);
            // A time reads "2:00:00"; the table shows "2:00".
            if (index.column() == 2 || index.column() == 4) {
                // The text is cut at the last colon only when there are two colons. "2:00:00"
                // becomes "2:00"; "2:00" has one colon, so rfind equals find and nothing changes.
                // With no colon both give npos and nothing is erased.
                if (const auto colon = text.rfind(':'); colon != text.find(':')) text.erase(colon);
            }
            return QString::fromStdString(text);
        } catch (const std::exception&) {
            return {};  // a damaged or locked row shows empty rather than closing the window
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList kCaptions = {QStringLiteral("Typ času"),
                                              QStringLiteral("Datum od"), QStringLiteral("Čas od"),
                                              QStringLiteral("Datum do"), QStringLiteral("Čas do")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < kCaptions.size())
            return kCaptions[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

  private:
    Cursor& periods_;
};

}  // namespace

SummerTimeWindow::SummerTimeWindow(std::shared_ptr<Database> db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      periods_(std::move(db), "letnicasy", true) {
    setObjectName(QStringLiteral("letnicasy"));
    setWindowTitle(QStringLiteral("Tabulka letních časů"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    setFont(font);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setGeometry(25, 8, 440, 616);
    QFont gridFont = font;
    gridFont.setBold(true);
    grid_->setFont(gridFont);
    grid_->horizontalHeader()->setFont(gridFont);
    // The model is a child of the grid, so it goes when the grid is deleted, before periods_ which
    // it reads.
    grid_->setModel(new PeriodModel(periods_, grid_));
    grid_->setItemDelegate(new CurrentRowDelegate(grid_));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setTabKeyNavigation(false);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = grid_->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int widths[] = {76, 96, 70, 96};
    // Only the first four columns get widths; the fifth stretches over the rest of the 440 px
    // grid.
    for (int col = 0; col < 4; ++col) header->resizeSection(col, widths[col]);
    // A repaint of the whole rows keeps the current row's colour when the current cell moves.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, grid_->viewport(),
            qOverload<>(&QWidget::update));
    // An empty table gets no current row, since index(0, 0) would be invalid there.
    if (periods_.recordCount() > 0) grid_->setCurrentIndex(grid_->model()->index(0, 0));

    close_ = new QPushButton(QStringLiteral("&Zavření okna"), this);
    close_->setObjectName(QStringLiteral("Button1"));
    close_->setGeometry(185, 632, 120, 25);
    close_->setAutoDefault(false);  // Escape closes; Enter in the grid does nothing
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(490, 663);
    grid_->setFocus();
}

// The grid goes first: its model reads through the cursor.
SummerTimeWindow::~SummerTimeWindow() {
    // Members are destroyed after this body, and the QWidget base deletes its children only after
    // that. Without this line the grid and its model would still exist after periods_ is gone.
    delete grid_;
}

}  // namespace horalun
