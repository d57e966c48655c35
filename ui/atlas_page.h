// AtlasPage, the world page of the towns window: the places of the world atlas searched as the
// name is typed, largest first, optionally in one country, in a grid of name, country, region,
// coordinates, time zone and population. The window hands the chosen place over.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "data/atlas.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace horalun {

class CursorView;

// The places found, one row each.
class AtlasModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void setPlaces(std::vector<AtlasPlace> places);
    const std::vector<AtlasPlace>& places() const { return places_; }

  private:
    std::vector<AtlasPlace> places_;
};

class AtlasPage : public QWidget {
    Q_OBJECT
  public:
    enum class Button {
        Take,         // "Vložit &data"
        TakeTransit,  // "Vložit do &tranzitů"
        Cancel,       // "&Zrušení"
    };
    static constexpr int kButtonCount = int(Button::Cancel) + 1;
    // The most places a search lists.
    static constexpr std::size_t kRows = 100;

    explicit AtlasPage(QWidget* parent = nullptr);

    // The atlas to search, or none with the reason shown in its place; then lists the places
    // for the search text and the country.
    void setAtlas(std::shared_ptr<const Atlas> atlas, const QString& problem = {});
    bool hasAtlas() const { return atlas_ != nullptr; }
    // Says that the atlas is being read.
    void showLoading();

    QLineEdit* searchEdit() const { return search_; }
    QComboBox* countryBox() const { return country_; }
    CursorView* view() const { return view_; }
    AtlasModel* model() const { return model_; }
    QLabel* status() const { return status_; }
    QPushButton* button(Button b) const { return buttons_[size_t(b)]; }

    // The place of the grid's current row; nullopt when nothing is listed.
    std::optional<AtlasPlace> currentPlace() const;

  signals:
    // "Vložit &data" (false), "Vložit do &tranzitů" (true), a double click or Enter (false).
    void takeRequested(bool transit);
    void cancelRequested();

  private:
    void search();

    std::shared_ptr<const Atlas> atlas_;
    QLineEdit* search_ = nullptr;
    QComboBox* country_ = nullptr;
    CursorView* view_ = nullptr;
    AtlasModel* model_ = nullptr;
    QLabel* status_ = nullptr;
    std::array<QPushButton*, kButtonCount> buttons_{};
};

}  // namespace horalun
