/*
 * Shows the primary-direction rows read from the session's database in a read-only five-column
 * table, with a legend of the method abbreviations and buttons to export or close. The constructor
 * fills the table inside run_guarded, so a store error becomes a message and the window still
 * opens. Because the rows wrap, the column widths and row heights are then set by hand. exportRows
 * writes the export through the same guard and reports the result with one of the two core
 * messages.
 */
#include "ui/direction_results_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "core/chart_calculation.h"
#include "predict/primary_directions.h"
#include "ui/dialog_heading.h"
#include "ui/guarded.h"

namespace horalun {

namespace {

// The aspect lines of a row one below the other: the field holds them each followed by " | ".
QString aspect_cell(const std::string& aspects) {
    // Example: "a | b | " splits into "a", "b" and "". The trailing blank piece is dropped, so the
    // cell shows two lines with no empty one below. An empty field gives an empty cell.
    QStringList lines = QString::fromStdString(aspects).split(QStringLiteral(" | "));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

DirectionResultsWindow::DirectionResultsWindow(ChartSession& session, const QString& folder,
                                               const std::string& birthDate, QWidget* parent)
    : QDialog(parent), session_(session), folder_(folder) {
    // The heading label returned by set_up_dialog gets its own object name here.
    set_up_dialog(*this, QStringLiteral("Primdirvystup"),
                  QStringLiteral("Výsledky primárních direkcí"), 400)
        ->setObjectName(QStringLiteral("Label1"));

    // The table starts with no rows; the row count is set only once the rows have been read.
    grid_ = new QTableWidget(0, 5, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setGeometry(16, 40, 928, 480);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Metoda"), QStringLiteral("Roky"),
                                      QStringLiteral("Datum"), QStringLiteral("Domy"),
                                      QStringLiteral("Aspekty")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setShowGrid(true);
    grid_->setWordWrap(true);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* header = grid_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);

    const char* legend[] = {"Metoda: Asc. K Ascendent kupředu", "Metoda: Asc. D Ascendent dozadu",
                            "Metoda: MC. K Medium Coeli kupředu",
                            "Metoda: MC. D Medium Coeli dozadu"};
    // Four legend lines stacked 18 pixels apart below the table, at y = 528, 546, 564 and 582.
    for (int i = 0; i < 4; ++i)
        (new QLabel(QString::fromUtf8(legend[i]), this))->setGeometry(16, 528 + 18 * i, 300, 18);

    export_ = new QPushButton(QStringLiteral("&Export do souboru"), this);
    export_->setGeometry(636, 568, 150, 28);
    close_ = new QPushButton(QStringLiteral("&Zavřít"), this);
    close_->setGeometry(794, 568, 150, 28);
    close_->setDefault(true);
    connect(export_, &QPushButton::clicked, this, &DirectionResultsWindow::exportRows);
    connect(close_, &QPushButton::clicked, this, &DirectionResultsWindow::reject);

    // When the store throws, the prompter shows the error and the table keeps whatever had been
    // filled before the throw.
    run_guarded(session_.prompter, [&] {
        const std::vector<DirectionRow> rows = direction_rows(session_.db, birthDate);
        grid_->setRowCount(int(rows.size()));
        for (int row = 0; row < int(rows.size()); ++row) {
            const DirectionRow& r = rows[size_t(row)];
            const QString cells[] = {QString::fromStdString(r.method),
                                     QString::fromStdString(r.yearText),
                                     QString::fromStdString(r.dueDate),
                                     QString::fromStdString(r.houses), aspect_cell(r.aspects)};
            for (int col = 0; col < 5; ++col) {
                auto* item = new QTableWidgetItem(cells[col]);
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
                grid_->setItem(row, col, item);
            }
        }
    });
    // The short columns as wide as their titles and texts (the houses wrap beyond 160 pixels);
    // the aspects take the rest, one line each.
    for (int col = 0; col < 4; ++col) grid_->resizeColumnToContents(col);
    // Caps the houses column at 160 pixels; word wrap then breaks longer house texts over several
    // lines.
    grid_->setColumnWidth(3, std::min(grid_->columnWidth(3), 160));
    // The rows take their heights from the wrapped texts, so the aspects column gets its final
    // width now rather than when the stretch applies at the first show.
    grid_->ensurePolished();
    // The aspects column's width is the table width minus both frame sides, the row header, a
    // scroll bar's width and the four other columns. Example: with a 1-pixel frame, a 30-pixel
    // header, a 16-pixel bar and 400 pixels of short columns, 928 − 2 − 30 − 16 − 400 = 480.
    int rest = grid_->width() - 2 * grid_->frameWidth() -
               grid_->verticalHeader()->sizeHint().width() -
               grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    for (int col = 0; col < 4; ++col) rest -= grid_->columnWidth(col);
    grid_->setColumnWidth(4, rest);
    // Rows are sized only after every column width is final, because the wrapped heights depend on
    // those widths.
    grid_->resizeRowsToContents();
    setFixedSize(960, 612);
}

void DirectionResultsWindow::exportRows() {
    bool written = false;
    // When the export throws, run_guarded has already shown the error, so no second message
    // follows.
    if (!run_guarded(session_.prompter,
                     [&] { written = write_direction_export(session_.db, folder_.toStdString()); }))
        return;
    // A false return without an exception means the file was not written, and it gets the failure
    // message.
    if (written)
        session_.prompter.message(kDirectionExportedMessage, MessageKind::Information);
    else
        session_.prompter.message(kDirectionExportFailedMessage, MessageKind::Error);
}

}  // namespace horalun
