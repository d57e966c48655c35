// DirectionResultsWindow, the results of the last primary-direction run: the rows of direkce in
// year order with the day each year stands for, and their export to dir_exp.txt.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QPushButton;
class QTableWidget;

namespace horalun {

class ChartSession;

// Form name: TPrimdirvystup.
class DirectionResultsWindow : public QDialog {
    Q_OBJECT

  public:
    // Reads direkce of the session's database, the days counted from `birthDate`; the export
    // goes into `folder`.
    DirectionResultsWindow(ChartSession& session, const QString& folder,
                           const std::string& birthDate, QWidget* parent = nullptr);

    QTableWidget* grid() const { return grid_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* closeButton() const { return close_; }

    // "&Export do souboru": writes dir_exp.txt and says whether it succeeded.
    void exportRows();

  private:
    ChartSession& session_;
    QString folder_;
    QTableWidget* grid_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace horalun
