#include "ui/direction_results_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/chart_calculation.h"
#include "predict/primary_directions.h"
#include "ui/dialog_heading.h"
#include "ui/guarded.h"

namespace horalun {

TPrimdirvystup::TPrimdirvystup(ChartSession& session, const QString& folder, QWidget* parent)
    : QDialog(parent), session_(session), folder_(folder) {
    set_up_dialog(*this, QStringLiteral("Primdirvystup"),
                  QStringLiteral("Výsledky primárních direkcí"), 400)
        ->setObjectName(QStringLiteral("Label1"));

    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setGeometry(16, 40, 760, 300);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Metoda"), QStringLiteral("Roky"),
                                      QStringLiteral("Domy"), QStringLiteral("Aspekty")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setShowGrid(true);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->setColumnWidth(0, 60);
    grid_->setColumnWidth(1, 70);
    grid_->setColumnWidth(2, 160);
    grid_->setColumnWidth(3, 440);

    const char* legend[] = {"Metoda: Asc. K Ascendent kupředu", "Metoda: Asc. D Ascendent dozadu",
                            "Metoda: MC. K Medium Coeli kupředu",
                            "Metoda: MC. D Medium Coeli dozadu"};
    for (int i = 0; i < 4; ++i)
        (new QLabel(QString::fromUtf8(legend[i]), this))->setGeometry(16, 348 + 18 * i, 300, 18);

    export_ = new QPushButton(QStringLiteral("&Export do souboru"), this);
    export_->setGeometry(460, 400, 150, 28);
    close_ = new QPushButton(QStringLiteral("&Zavřít"), this);
    close_->setGeometry(620, 400, 150, 28);
    close_->setDefault(true);
    connect(export_, &QPushButton::clicked, this, &TPrimdirvystup::exportRows);
    connect(close_, &QPushButton::clicked, this, &TPrimdirvystup::reject);

    run_guarded(session_.prompter, [this] {
        Cursor c(session_.db, kDirectionTable, true);
        c.selectIndex("roky");
        int row = 0;
        for (c.first(); !c.isEmpty() && !c.eof(); c.next(), ++row) {
            grid_->insertRow(row);
            const char* fields[] = {"metoda", "roky", "domy", "aspekty"};
            for (int col = 0; col < 4; ++col)
                grid_->setItem(row, col,
                               new QTableWidgetItem(QString::fromStdString(c.asText(fields[col]))));
        }
    });
    setFixedSize(790, 440);
}

void TPrimdirvystup::exportRows() {
    bool written = false;
    if (!run_guarded(session_.prompter,
                     [&] { written = write_direction_export(session_.db, folder_.toStdString()); }))
        return;
    if (written)
        session_.prompter.message(kDirectionExportedMessage, MessageKind::Information);
    else
        session_.prompter.message(kDirectionExportFailedMessage, MessageKind::Error);
}

}  // namespace horalun
