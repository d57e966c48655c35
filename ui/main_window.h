// MainWindow, the main window: the inputs of the natal and second chart, the switches, the command
// column, the three tables and the chart wheel, with the date-stepping, mailbox and start-up
// timers. The window binds its widgets to the session's MainInputs both ways.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "core/chart_calculation.h"
#include "predict/primary_directions.h"
#include "predict/retrogrades.h"
#include "predict/returns.h"
#include "predict/transit_timeline.h"
#include "ui/glyph_cache.h"
#include "ui/guarded.h"
#include "ui/version_check.h"

namespace horalun {

class ChartWheel;
class ClockButton;

// Message boxes for the calculation's messages and questions.
class MessageBoxPrompter : public Prompter {
  public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void message(std::string_view text, MessageKind kind) override;
    bool ask_yes_no(std::string_view text) override;

  private:
    QWidget* parent_;
};

// The Central European clock (Europe/Prague of the tz database) at a moment, whatever zone the
// system is set to, with the summer or winter time it reads; without the zone, standard time
// and known false.
struct CzechClock {
    QDateTime clock;  // the wall clock, as a date and time without a zone
    bool summer = false, winter = false, known = false;
};
CzechClock czech_clock_now(const QDateTime& utcNow = QDateTime::currentDateTimeUtc());

// Form name: TForm1.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // The buttons of the command column, top to bottom.
    enum class Command {
        Calculate,            // "&Výpočet"
        AspectTable,          // "Tabulka &aspektů"
        DegreeMeanings,       // "Významy &stupňů"
        PlanetValues,         // "Hodnota planet"
        Names,                // "&Jména"
        Towns,                // "&Města"
        SaveChart,            // "Uložit &horoskop"
        SaveTransits,         // "Ulo&žit tranzity"
        Searches,             // "Astrologic&ké výpočty"
        SummerTimes,          // "Ta&bul. letních časů"
        SecondaryDirections,  // "Sek&undární direkce"
        Returns,              // "Sol. / Lun. &revoluce"
        SignificantDates,     // "Vý&znamné datumy"
        NatalOrComputed,      // "Natální / vypočtený"
        Settings,             // "&Nastavení výpočtů"
        Version,              // "V&erze programu"
        PrimaryDirections,    // "Primární direkce"
    };
    static constexpr int kCommandCount = int(Command::PrimaryDirections) + 1;

    // Works on the data.tdb of `folder` (the program's folder) and writes its text files there.
    // Throws TableError when the database or one of its tables is missing.
    explicit MainWindow(const QString& folder = QStringLiteral("."), Prompter* prompter = nullptr,
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    ChartSession& session() { return *session_; }
    ChartWheel* wheel() const { return wheel_; }
    QLineEdit* edit(InputField field) const { return edits_.at(field); }
    QCheckBox* box(Box b) const { return boxes_.at(b); }
    QPushButton* command(Command c) const { return commands_.at(size_t(c)); }
    QLineEdit* spacingEdit() const { return spacingEdit_; }
    QPushButton* spacingButton(bool plus) const { return plus ? spacingPlus_ : spacingMinus_; }
    QComboBox* houseSystems() const { return houseSystems_; }
    // Chooses the house system, stores it in the settings and computes the chart.
    void chooseHouseSystem(HouseSystem system);
    QLabel* label(const QString& name) const;  // the Label.. of the panels by their names

    // The "&Výpočet" command: computes the chart and shows it.
    CalculationResult calculate();
    // Saves the report of the chart on screen as a PDF file chosen by reportFile (the file
    // dialog when not set; its filter says A4 or Letter).
    void saveReportCommand();
    std::function<QString(QString& filter)> reportFile;
    // The same with a year of the transit timeline from the date timelineStart gives (asked in
    // a dialog when not set).
    void saveReportWithTimelineCommand();
    std::function<QString()> timelineStart;
    // Computes the chart and draws its solar-arc directions at an age over it.
    void showSolarArc(double ageYears);
    // Lock and unlock the inputs and commands while a date is stepped.
    void zakaz();
    void povol();
    // The date-stepping arrows and "Stop"s.
    void stepArrow(bool transit, bool backward);
    void stopStepping(bool transit);
    // One tick of each timer (also called by the tests).
    void stepTimerTick();
    void mailboxTimerTick();
    void startupTimerTick();
    void versionTimerTick();
    // The bounds of the weekly version check (tests shorten them).
    void setVersionLimits(const VersionCheckLimits& limits) { versionLimits_ = limits; }
    QTimer* stepTimer() { return &stepTimer_; }
    QTimer* mailboxTimer() { return &mailboxTimer_; }
    QTimer* startupTimer() { return &startupTimer_; }
    QTimer* versionTimer() { return &versionTimer_; }

    // The prediction commands: returns, secondary directions, significant dates and the natal
    // chart with the computed one laid over it.
    void returnCommand();
    void secondaryCommand();
    void significantDatesCommand();
    void natalOrComputed();
    // "&Jména", "&Města", "Uložit &horoskop" (false) and "Ulo&žit tranzity" (true), with the
    // hand-over of the chosen person or town into the inputs.
    void namesCommand();
    void townsCommand();
    void saveChartCommand(bool transit);
    // "Hodnota planet" and Ctrl+H: the planet values of the chart, and of the second chart.
    void planetValuesCommand();
    const DialogOutcome& dialogOutcome() const { return dialogOutcome_; }

    // Primary directions: "Primární direkce" starts a run, the direction bar steps it, and
    // zruspdirekci() ends a run in progress (leaving the inputs as they are).
    struct DirectionBar {
        QWidget* bar = nullptr;
        QLabel* arrow = nullptr;         // Image45
        QPushButton* plus = nullptr;     // Button8888 "+"
        QPushButton* minus = nullptr;    // Button8889 "-"
        QPushButton* exact = nullptr;    // BitBtn1, the aspect table
        QLabel* year = nullptr;          // Label118
        QLabel* houses = nullptr;        // Label119
        QPushButton* stop = nullptr;     // Buttonxx6x "Zastavit"
        QPushButton* results = nullptr;  // Buttonbla8 "Výstup"
        QPushButton* cancel = nullptr;   // Buttonzr8 "Zrušit p.d."
    };
    void primaryCommand();
    void zruspdirekci();
    PrimaryDirections& directions() { return *directions_; }
    const DirectionBar& directionBar() const { return directionBar_; }
    // Builds the prediction dialogs; the tests put in stand-ins that confirm at once.
    std::function<int(QDialog&)> execDialog = [](QDialog& d) { return d.exec(); };

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Cancels a running version check and exports the names table.
    void closeEvent(QCloseEvent* event) override;

  private:
    void takeNamesHandover();
    // Ticks "&Tranzity" by its click (which computes); false when it was ticked already.
    bool tickTransits();
    bool nameHandedOver_ = false;
    void buildPositionPanel(QWidget* panel);
    void buildHousePanel(QWidget* panel);
    void buildElementPanel(QWidget* panel);
    void buildInputPanel(QWidget* panel);
    void buildCommands();
    void buildDirectionBar();
    // Shows the run's state in the direction bar and the computed chart in the window.
    void showDirection();
    void directionStep(bool plus);
    // "Zrušit p.d.": the inputs the run started from, and the chart computed for them.
    void restoreDirectionInputs();
    QLineEdit* makeEdit(QWidget* parent, InputField field, int x, int y, int w, int maxLength);
    QCheckBox* makeBox(QWidget* parent, Box b, const QString& caption, int x, int y, int w);
    QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                      int w, bool bold = false);
    QLabel* makeImage(QWidget* parent, const QString& name, int x, int y);
    void onBoxClicked(Box b, bool checked);
    void onTextEdited(InputField field, const QString& text);
    void syncInputsToWidgets();
    // The clock buttons show each chart's choice; a zone or mean time that decided replaces the
    // summer and winter boxes by what it used.
    void showClocks();
    // The Davison chart of the chart and its partner chart becomes the chart of the inputs.
    void davisonCommand();
    // The composite of the chart and its partner chart becomes the chart on screen.
    void compositeCommand();
    void combinedChartCommand(const std::function<CalculationResult(ChartSession&)>& show);
    // Asks for the age and draws the solar-arc directions over the chart.
    void solarArcCommand();
    // The report of the chart on screen: printed through the system's dialog, or saved as PDF.
    void printReportCommand();
    void saveReport(const TransitTimeline* timeline);
    QAction* davisonAction_ = nullptr;
    QAction* compositeAction_ = nullptr;
    QLabel* shownCaption_ = nullptr;
    void showPanels();
    void layoutOptionalRows();
    void setHoverFilter(const std::string& filter);
    void setTransitGroupEnabled(bool enabled);
    void changeSpacing(int delta);
    bool storeSpacing(const QString& text);
    void showSpacing();
    bool inputsValid();
    bool validateForStepping(bool transit);
    void exportNames();
    // Runs a handler's work; an exception is shown through the prompter and false returned.
    template <typename Work>
    bool guarded(Work&& work);
    bool available(Command c) const;
    // Opens a modal window built by `make`; a window that cannot be built shows why and false
    // is returned.
    template <typename Make>
    bool openModal(Make&& make);

    QString folder_;
    std::unique_ptr<MessageBoxPrompter> ownPrompter_;
    std::unique_ptr<ChartSession> session_;
    GlyphCache glyphs_;
    ChartWheel* wheel_ = nullptr;

    std::map<InputField, QLineEdit*> edits_;
    std::map<Box, QCheckBox*> boxes_;
    std::map<QString, QLabel*> labels_;
    std::array<QPushButton*, kCommandCount> commands_{};
    QComboBox* houseSystems_ = nullptr;
    QPushButton* natalBack_ = nullptr;
    QPushButton* natalForward_ = nullptr;
    QPushButton* natalStop_ = nullptr;
    QPushButton* transitBack_ = nullptr;
    QPushButton* transitForward_ = nullptr;
    QPushButton* transitStop_ = nullptr;
    QPushButton* arabicButton_ = nullptr;
    QPushButton* spacingMinus_ = nullptr;
    QPushButton* spacingPlus_ = nullptr;
    QLineEdit* spacingEdit_ = nullptr;
    QCheckBox* smallGlyphs_ = nullptr;
    std::array<ClockButton*, 2> clockButtons_{};  // natal, second chart
    std::vector<QWidget*> transitGroup_;
    std::map<QObject*, std::string> hoverTargets_;  // widget -> aspect filter text
    std::map<QObject*, Box> angleBoxes_;
    bool syncing_ = false;
    // Writes the main window's date and time into datum_orig/cas_orig or datum_rev/cas_rev.
    bool storeMoment(bool computed);
    // Shows "Natální / vypočtený" and keeps it until the user edits the date or time.
    void showComputedButton();

    ReturnRequest returnRequest_;
    DialogOutcome dialogOutcome_;
    int directionYears_ = 0;
    bool natalSummerSaved_ = false;
    bool returnSummer_ = false, returnWinter_ = false;  // the boxes of the last return found
    bool natalWinterSaved_ = false;
    SignificantDatesRequest significantRequest_;
    bool programEdit_ = false;  // the program, not the user, is changing the date and time
    VersionCheckLimits versionLimits_;
    std::unique_ptr<PrimaryDirections> directions_;
    DirectionRequest directionRequest_;
    DirectionBar directionBar_;
    bool directionStepping_ = false;        // a run's start or automatic stepping is in progress
    bool directionRestorePending_ = false;  // "Zrušit p.d." clicked during the stepping

    QTimer stepTimer_;
    QTimer mailboxTimer_;
    QTimer startupTimer_;
    QTimer versionTimer_;
};

template <typename Work>
bool MainWindow::guarded(Work&& work) {
    return run_guarded(session_->prompter, std::forward<Work>(work));
}

template <typename Make>
bool MainWindow::openModal(Make&& make) {
    return guarded([&] {
        auto window = make();
        window->exec();
    });
}

}  // namespace horalun
