// TownsWindow, the towns database: Czech municipalities with their coordinates, searched
// incrementally by any column, handed to the main window (natal or second chart) or to the
// current person of the names window; a second page searches the world atlas, whose places carry
// their time zone to the chart's clock.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <map>
#include <string>

#include "data/table_store.h"
#include "ui/cursor_grid.h"

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace horalun {

class AtlasPage;
class ChartSession;

// Form name: TForm5.
class TownsWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Button {
        Take,         // "Vložit &data"
        TakeTransit,  // "Vložit do &tranzitů"
        Lock,         // "Odemknout pro změnu" / "Uzamknout pro změnu"
        Cancel,       // "&Zrušení"
    };
    static constexpr int kButtonCount = int(Button::Cancel) + 1;

    // Opens a read-only cursor on obce of the session's file (TableError when it is missing).
    // With session.window.townsForNames set the town can only be taken for a person. The
    // atlas is read the first time the world page is shown.
    explicit TownsWindow(ChartSession& session, QWidget* parent = nullptr);
    ~TownsWindow() override;

    QPushButton* button(Button b) const { return buttons_[size_t(b)]; }
    QLineEdit* searchEdit() const { return search_; }
    // The field edits by field name (OBEC, OKRES, KRAJ, PSC, DELKA, SIRKA).
    QLineEdit* fieldEdit(const std::string& field) const { return edits_.at(field); }
    CursorGrid& grid() const { return *grid_; }
    Cursor& towns() { return towns_; }
    const std::string& searchField() const { return searchField_; }
    // The pages: 0 the Czech towns, 1 the world atlas.
    QTabWidget* pages() const { return pages_; }
    AtlasPage& atlasPage() const { return *atlasPage_; }

    // "Vložit &data" (false) and "Vložit do &tranzitů" (true).
    void takeTown(bool transit);
    // The same for the atlas place of the world page's current row; the chart's clock becomes
    // the legal time of the place's zone (not for a person of the names window). Nothing
    // happens while no place is listed.
    void takePlace(bool transit);
    void toggleLock();
    // Reads the atlas into the session unless it holds it already, and shows it on the world
    // page (or why it cannot be read).
    void loadAtlas();

    // Messages and questions: the session's prompter unless replaced (the tests answer here).
    Prompter* prompter = nullptr;

  public slots:
    void reject() override;

  private:
    void search(const QString& text);
    void titleClicked(int column);
    bool hasRecords() const;
    bool guarded(const std::function<void()>& work);

    ChartSession& session_;
    Cursor towns_;
    QTabWidget* pages_ = nullptr;
    AtlasPage* atlasPage_ = nullptr;
    CursorGrid* grid_ = nullptr;
    QLineEdit* search_ = nullptr;
    std::map<std::string, QLineEdit*> edits_;
    std::array<QPushButton*, kButtonCount> buttons_{};
    std::string searchField_ = "obec";
};

}  // namespace horalun
