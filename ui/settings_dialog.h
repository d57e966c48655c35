// SettingsDialog, the settings dialog: the twelve orbs, the summer-time rule, the Part of Fortune
// rule, the weekly version check and the minor aspects with their orbs, edited in the settings
// record of data.tdb.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <array>

#include "data/table_store.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace horalun {

class ChartSession;

// Form name: TForm2.
class SettingsDialog : public QDialog {
    Q_OBJECT

  public:
    // Opens its own cursor on nastaveni_aspektu of session.db (TableError when the table is
    // missing), shows the record and marks the natal summer time as settled. "&Uložit" writes
    // the record, the summer-time and night-formula modes and sets useAsNatal; "U&končit" and
    // Escape change nothing and clear useAsNatal.
    explicit SettingsDialog(ChartSession& session, QWidget* parent = nullptr);

    QLineEdit* orbEdit(int position) const { return orbs_.at(size_t(position)); }
    QRadioButton* dstItem(int i) const { return dst_.at(size_t(i)); }          // "1", "2", "3"
    QRadioButton* fortuneItem(int i) const { return fortune_.at(size_t(i)); }  // "1", "2"
    QCheckBox* versionBox() const { return version_; }
    // The minor aspects: the switch and the orbs in the order of kMinorOrbFieldNames; disabled
    // when the record has no fields for them.
    QGroupBox* minorGroup() const { return minorGroup_; }
    QComboBox* houseSystems() const { return houseSystems_; }
    QCheckBox* minorBox() const { return minor_; }
    QLineEdit* minorOrbEdit(int i) const { return minorOrbs_.at(size_t(i)); }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }

  public slots:
    void reject() override;

  private:
    void load();
    void save();

    ChartSession& session_;
    Cursor settings_;
    std::array<QLineEdit*, 12> orbs_{};
    std::array<QRadioButton*, 3> dst_{};
    std::array<QRadioButton*, 2> fortune_{};
    QCheckBox* version_ = nullptr;
    QGroupBox* minorGroup_ = nullptr;
    QComboBox* houseSystems_ = nullptr;
    QCheckBox* minor_ = nullptr;
    std::array<QLineEdit*, 6> minorOrbs_{};
    QPushButton* save_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace horalun
