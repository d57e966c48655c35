// NamesWindow, the names database: persons with their birth data, searched incrementally, edited
// after unlocking, handed to the main window as the natal or the second chart, exported and
// imported through the two text files. Opened with useAsNatal set it stores the current chart as a
// new person.
#pragma once

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "data/table_store.h"
#include "ui/cursor_grid.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace horalun {

class ChartSession;

// Form name: TForm4.
class NamesWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Button {
        AsNatal,    // "&Vložit jako horoskop"
        AsTransit,  // "Vložit jako &tranzity / partnerský"
        Towns,      // "&Souřadnice měst"
        ExportAll,  // "E&xport dat"
        ExportRow,  // "Export řádk&u"
        Import,     // "&Import dat"
        Lock,       // "Odemknout pro změnu" / "Uzamknout pro změnu"
        Cancel,     // "&Zrušení"
    };
    static constexpr int kButtonCount = int(Button::Cancel) + 1;

    // Opens a cursor on jmena of the session's file (TableError when it is missing); the export
    // files live in `folder`. With session.window.useAsNatal set the window opens in save mode.
    NamesWindow(ChartSession& session, const QString& folder, QWidget* parent = nullptr);
    ~NamesWindow() override;

    QPushButton* button(Button b) const { return buttons_[size_t(b)]; }
    QLineEdit* searchEdit() const { return search_; }
    // The radio buttons "Jména", "Příjmení", "Města", "E-Mailu".
    QRadioButton* searchRadio(int i) const { return radios_[size_t(i)]; }
    // The field edits by field name (jmeno, prijmeni, datum, cas, delka, sirka, mesto, email).
    QLineEdit* fieldEdit(const std::string& field) const { return edits_.at(field); }
    QCheckBox* summerBox() const { return summer_; }
    QPlainTextEdit* memo() const { return memo_; }
    CursorGrid& grid() const { return *grid_; }
    Cursor& names() { return names_; }
    const std::string& searchField() const { return searchField_; }
    QTimer* timer() { return &timer_; }

    // The handlers, also for the main window and the tests.
    void takePerson(bool transit);
    void townCoordinates();
    void exportAll();
    void exportRow();
    void importData();
    void toggleLock();
    void timerTick();

    // Messages and questions: the session's prompter unless replaced (the tests answer here).
    Prompter* prompter = nullptr;
    // Opens the towns window; the tests put in a stand-in.
    std::function<int(QDialog&)> execDialog = [](QDialog& d) { return d.exec(); };

  public slots:
    void reject() override;

  private:
    void chooseSearchField(int i);
    void titleClicked(int column);
    void search(const QString& text);
    void updateExportButtons();
    bool hasRecords() const;
    bool guarded(const std::function<void()>& work);

    ChartSession& session_;
    QString folder_;
    Cursor names_;
    CursorGrid* grid_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::array<QRadioButton*, 4> radios_{};
    std::map<std::string, QLineEdit*> edits_;
    QCheckBox* summer_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    std::array<QPushButton*, kButtonCount> buttons_{};
    QTimer timer_;
    std::string searchField_ = "jmeno";
    bool creating_ = true;
    bool saveMode_ = false;  // opened to store the main window's chart
};

}  // namespace horalun
