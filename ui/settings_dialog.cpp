/*
 * Builds the system-settings dialog over its own cursor on the settings table. It holds twelve orb
 * edits in six rows, summer-time and fortune-point radio groups, a version-check box, six
 * minor-aspect orbs under a switch, and a house-system combo. The constructor calls load to fill
 * the widgets from the record. save collects the widgets into DialogSettings, writes them, and
 * copies the choices into the session only after a successful write. Some widgets clear session
 * flags when clicked, so the main window repeats the summer-time lookup or the version check.
 */
#include "ui/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShortcut>

#include "core/chart_calculation.h"
#include "core/house_systems.h"
#include "data/settings_record.h"
#include "ui/guarded.h"

namespace horalun {

namespace {

constexpr const char* kSettingsTable = "nastaveni_aspektu";
constexpr const char* kCheckVersionField = "check_ver";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Text of the field at `position`, or empty when the record has no such field.
QString text_at(const Cursor& c, int position) {
    // A record with fewer fields leaves the later edits blank instead of reading past its end.
    if (position >= int(c.fields().size())) return {};
    return q(c.asText(position)).trimmed();
}

}  // namespace

SettingsDialog::SettingsDialog(ChartSession& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      session_(session),
      settings_(session.db, kSettingsTable) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Systémová nastavení"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    setFont(font);

    // The orbs: a label and two edits (conjunctions, other aspects) per pair of classes.
    auto* orbGroup = new QGroupBox(QStringLiteral("Nastavení &orbisu aspektů:"), this);
    orbGroup->setGeometry(16, 12, 360, 300);
    // These x positions are shared by the two column titles and by the edit in that column on
    // every row.
    constexpr int kEditX[2] = {236, 296};
    auto* cjnTitle = new QLabel(QStringLiteral("CJN:"), orbGroup);
    cjnTitle->setGeometry(kEditX[0], 30, 56, 20);
    auto* otherTitle = new QLabel(QStringLiteral("Ostatní:"), orbGroup);
    otherTitle->setGeometry(kEditX[1], 30, 60, 20);
    // "Ne&beská &světla vůči vnějším:" takes its key from its last marked letter; the first
    // would collide with the row above.
    const QStringList rowCaptions = {
        QStringLiteral("&Nebeská světla mezi sebou:"),
        QStringLiteral("Ne&beská světla vůči vnitřním:"),
        QStringLiteral("Nebeská &světla vůči vnějším:"),
        QStringLiteral("&Vnitřní mezi sebou:"),
        QStringLiteral("Vni&třní vůči vnějším:"),
        QStringLiteral("Vnější vůči vnější&m:"),
    };
    // One validator serves all eighteen orb edits. Together with the maximum length of 2, each orb
    // is limited to 0..99 or empty.
    const auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this);
    for (int row = 0; row < 6; ++row) {
        const int y = 58 + row * 38;
        auto* label = new QLabel(rowCaptions[row], orbGroup);
        label->setGeometry(16, y, 214, 24);
        for (int col = 0; col < 2; ++col) {
            auto* edit = new QLineEdit(orbGroup);
            // The names run row by row. For example, row 2, column 1 gives 2*2+1+1 = Edit6.
            edit->setObjectName(QStringLiteral("Edit%1").arg(row * 2 + col + 1));
            edit->setGeometry(kEditX[col], y, 44, 24);
            edit->setMaxLength(2);
            edit->setValidator(digits);
            // The index row*2+col matches record field positions 0..11 in load and the orbTexts
            // slots in save.
            orbs_[size_t(row * 2 + col)] = edit;
        }
        // The row's caption mnemonic moves focus to its conjunction edit.
        label->setBuddy(orbs_[size_t(row * 2)]);
    }

    auto* dstGroup = new QGroupBox(QStringLiteral("Nastavení výpočtu letního č&asu:"), this);
    dstGroup->setObjectName(QStringLiteral("RadioGroup1"));
    dstGroup->setGeometry(392, 12, 272, 122);
    const QStringList dstCaptions = {QStringLiteral("Nedělat nic"),
                                     QStringLiteral("Upozornit na změněný čas"),
                                     QStringLiteral("Automaticky počítat se změnou času")};
    auto* dstButtons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(dstCaptions[i], dstGroup);
        radio->setGeometry(16, 30 + i * 28, 248, 24);
        // Button ids 0..2 follow dst_, while the record stores these choices as "1".."3", mapped
        // in load and save.
        dstButtons->addButton(radio, i);
        dst_[size_t(i)] = radio;
        // Any click, even on the chosen item, asks for a new summer-time lookup.
        connect(radio, &QRadioButton::clicked, this,
                [this] { session_.state.natalDstSettled = false; });
    }

    auto* fortuneGroup = new QGroupBox(QStringLiteral("Nastavení vý&počtu bodu štěstí:"), this);
    fortuneGroup->setObjectName(QStringLiteral("RadioGroup2"));
    fortuneGroup->setGeometry(392, 146, 272, 94);
    const QStringList fortuneCaptions = {QStringLiteral("Počítat s nočním zrozením"),
                                         QStringLiteral("Ignorovat noční zrození")};
    auto* fortuneButtons = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(fortuneCaptions[i], fortuneGroup);
        radio->setGeometry(16, 30 + i * 28, 248, 24);
        fortuneButtons->addButton(radio, i);
        fortune_[size_t(i)] = radio;
    }

    auto* versionGroup = new QGroupBox(QStringLiteral("Nastavení &zjišťování nové verze"), this);
    versionGroup->setGeometry(392, 252, 272, 60);
    version_ = new QCheckBox(QStringLiteral("Zjišťovat automaticky jednou týdně"), versionGroup);
    version_->setObjectName(QStringLiteral("CheckBox1"));
    version_->setGeometry(16, 28, 248, 24);
    // Any click on the box clears versionChecked, whichever state it ends in.
    connect(version_, &QCheckBox::clicked, this,
            [this] { session_.window.versionChecked = false; });

    // The minor aspects: the switch and one orb each, three to a row; the orbs are edited while
    // the switch is on.
    minorGroup_ =
        new QGroupBox(QStringLiteral("Nastavení vedlejších aspektů (orbis ve stupních):"), this);
    minorGroup_->setGeometry(16, 324, 648, 124);
    minor_ = new QCheckBox(QStringLiteral("Počítat i v&edlejší aspekty"), minorGroup_);
    minor_->setObjectName(QStringLiteral("CheckBox2"));
    minor_->setGeometry(16, 28, 400, 24);
    const QStringList minorCaptions = {
        QStringLiteral("Polosextil (30°):"), QStringLiteral("Polokvadratura (45°):"),
        QStringLiteral("Kvintil (72°):"),    QStringLiteral("Seskvikvadratura (135°):"),
        QStringLiteral("Bikvintil (144°):"), QStringLiteral("Kvinkunx (150°):")};
    for (int i = 0; i < 6; ++i) {
        // i%3 gives the column and i/3 the row. For example, i = 4 gives x = 16+210 = 226 and y =
        // 92.
        const int x = 16 + i % 3 * 210, y = 60 + i / 3 * 32;
        auto* label = new QLabel(minorCaptions[i], minorGroup_);
        label->setGeometry(x, y, 160, 24);
        auto* edit = new QLineEdit(minorGroup_);
        // These names continue as Edit13..Edit18 after the twelve main orbs.
        edit->setObjectName(QStringLiteral("Edit%1").arg(13 + i));
        edit->setGeometry(x + 160, y, 44, 24);
        edit->setMaxLength(2);
        edit->setValidator(digits);
        // The edits start disabled. load enables them through the toggled handler only when the
        // stored switch is on.
        edit->setEnabled(false);
        label->setBuddy(edit);
        minorOrbs_[size_t(i)] = edit;
    }
    connect(minor_, &QCheckBox::toggled, this, [this](bool on) {
        for (QLineEdit* edit : minorOrbs_) edit->setEnabled(on);
    });

    // The house system of the charts; Alt+G and Alt+I choose Regiomontanus and Placidus.
    auto* housesLabel = new QLabel(QStringLiteral("Systém &domů:"), this);
    housesLabel->setGeometry(16, 467, 90, 24);
    houseSystems_ = new QComboBox(this);
    houseSystems_->setObjectName(QStringLiteral("houseSystems"));
    houseSystems_->setGeometry(106, 465, 230, 28);
    for (const HouseSystemInfo& h : kHouseSystems)
        houseSystems_->addItem(QString::fromUtf8(h.caption).remove(QLatin1Char('&')),
                               int(h.system));
    housesLabel->setBuddy(houseSystems_);
    // Alt+D is taken by the label mnemonic, so these shortcuts pick two systems directly by their
    // data value.
    for (const auto& [key, system] : {std::pair{Qt::Key_G, HouseSystem::Regiomontanus},
                                      std::pair{Qt::Key_I, HouseSystem::Placidus}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), this);
        connect(shortcut, &QShortcut::activated, this, [this, system] {
            houseSystems_->setCurrentIndex(houseSystems_->findData(int(system)));
        });
    }

    save_ = new QPushButton(QStringLiteral("&Uložit"), this);
    save_->setObjectName(QStringLiteral("Button1"));
    save_->setGeometry(456, 464, 100, 30);
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &SettingsDialog::save);
    cancel_ = new QPushButton(QStringLiteral("U&končit"), this);
    cancel_->setObjectName(QStringLiteral("Button2"));
    cancel_->setGeometry(564, 464, 100, 30);
    connect(cancel_, &QPushButton::clicked, this, &SettingsDialog::reject);

    load();
    session_.state.natalDstSettled = true;  // closing alone asks for no new lookup

    setFixedSize(680, 521);
    orbs_[0]->setFocus();
}

void SettingsDialog::load() {
    // The first buttons are checked before anything is read, so each group still has a choice if
    // reading fails.
    dst_[0]->setChecked(true);
    fortune_[0]->setChecked(true);
    try {
        for (int i = 0; i < 12; ++i) orbs_[size_t(i)]->setText(text_at(settings_, i));
        const QString dst = text_at(settings_, kDstModeField);
        // "2" maps to index 1 and "3" maps to index 2. Anything else, including "1" or an empty
        // field, selects "Nedělat nic".
        dst_[dst == QLatin1String("2") ? 1 : dst == QLatin1String("3") ? 2 : 0]->setChecked(true);
        fortune_[text_at(settings_, kFortuneModeField) == QLatin1String("2") ? 1 : 0]->setChecked(
            true);
        // A record without check_ver leaves the box unchecked.
        if (settings_.fieldIndex(kCheckVersionField) >= 0)
            version_->setChecked(settings_.asBoolean(kCheckVersionField));
        // The house system comes from the session inputs, not from the settings record.
        houseSystems_->setCurrentIndex(houseSystems_->findData(int(session_.inputs.houseSystem())));
        // Without the minor-aspect fields the whole group is disabled. The switch then stays off,
        // and save writes minorAspects as false.
        minorGroup_->setEnabled(has_minor_aspect_fields(settings_));
        if (minorGroup_->isEnabled()) {
            const MinorAspectSettings minor = read_minor_aspects(settings_);
            minor_->setChecked(minor.on);
            for (size_t i = 0; i < minorOrbs_.size(); ++i)
                minorOrbs_[i]->setText(QString::number(minor.orbs[i]));
        }
    } catch (const std::exception& e) {
        // An exception stops loading partway. Widgets filled so far keep their values, the rest
        // keep their defaults, and the dialog still opens after the message.
        session_.prompter.message(error_message(e), MessageKind::Error);
    }
}

void SettingsDialog::save() {
    DialogSettings values;
    for (int i = 0; i < 12; ++i)
        values.orbTexts[size_t(i)] = orbs_[size_t(i)]->text().toStdString();
    // This is the reverse of the mapping in load: index 0 gives 1, index 1 gives 2 and index 2
    // gives 3, so the stored value survives a reopen.
    const int dst = dst_[1]->isChecked() ? 2 : dst_[2]->isChecked() ? 3 : 1;
    const int fortune = fortune_[1]->isChecked() ? 2 : 1;
    values.dstMode = std::to_string(dst);
    values.fortuneMode = std::to_string(fortune);
    values.checkVersion = version_->isChecked();
    values.minorAspects = minor_->isChecked();
    for (size_t i = 0; i < minorOrbs_.size(); ++i)
        values.minorOrbTexts[i] = minorOrbs_[i]->text().toStdString();
    const auto system = HouseSystem(houseSystems_->currentData().toInt());
    values.houseSystem = int(system);
    // A refused save (a text that does not convert, a locked file) keeps the dialog open.
    if (!run_guarded(session_.prompter, [&] { write_dialog_settings(settings_, values); })) return;
    // The session changes only after the write succeeded, so a refused save leaves the session
    // state as it was.
    session_.inputs.setHouseSystem(system);
    // dstMode holds the same digit '1'..'3' that was stored in the record.
    session_.state.dstMode = char('0' + dst);
    // The night formula applies when "Počítat s nočním zrozením" is chosen.
    session_.state.useNightFormula = fortune == 1;
    session_.state.minorAspects = values.minorAspects;
    // useAsNatal is set to true on save and to false on cancel.
    session_.window.useAsNatal = true;
    accept();
}

void SettingsDialog::reject() {
    // This undoes the flag cleared by any summer-time radio click, so cancelling asks for no new
    // lookup.
    session_.state.natalDstSettled = true;
    session_.window.useAsNatal = false;
    QDialog::reject();
}

}  // namespace horalun
