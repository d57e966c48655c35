/*
 * Lists the places of a world atlas in a grid and lets the user pick one to hand over. AtlasModel
 * keeps the places found as a vector and shows each as one row of seven columns. AtlasPage builds
 * the search edit, country box, help text, three buttons and a CursorView over that model, all at
 * fixed positions. setAtlas stores the shared atlas, enables the filters, refills the country box
 * and runs search. After that, each edit of the text and each change of country runs search again,
 * which asks the atlas for at most kRows places and resets the model. The buttons, a double click
 * and Enter in the grid raise takeRequested or cancelRequested, and the owner then reads
 * currentPlace.
 */
#include "ui/atlas_page.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "ui/cursor_grid.h"

namespace horalun {

namespace {

// The enum's order is the column order, and kColumns, placed after the last column, is the column
// count that sizes kCaptions and kWidths.
enum Column { Name, Country, Region, Longitude, Latitude, Zone, Population, kColumns };

constexpr std::array<const char*, kColumns> kCaptions = {
    "Název", "Země", "Oblast", "Délka", "Šířka", "Časové pásmo", "Obyvatel"};
constexpr std::array<int, kColumns> kWidths = {180, 46, 150, 58, 54, 172, 90};

// The first item of the country box: no filter.
const QString kAnyCountry = QStringLiteral("všechny země");

// The length is passed explicitly, so the whole std::string is converted from UTF-8 and not only
// the part before a zero byte.
QString q(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

int AtlasModel::rowCount(const QModelIndex& parent) const {
    // In a flat table only the invisible root has rows, so an index with a valid parent gets zero.
    return parent.isValid() ? 0 : int(places_.size());
}

int AtlasModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant AtlasModel::data(const QModelIndex& index, int role) const {
    // An index past the end of the list returns an empty QVariant, for example one kept from
    // before setPlaces put in a shorter list.
    if (!index.isValid() || index.row() >= int(places_.size())) return {};
    // Alignment is checked before the role filter below, because that filter lets through only
    // display and tool-tip requests.
    if (role == Qt::TextAlignmentRole && index.column() == Population)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // A text too long for its column shows whole as a tool tip.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const AtlasPlace& p = places_[size_t(index.row())];
    switch (index.column()) {
        case Name:
            return q(p.name);
        case Country:
            return q(p.country);
        case Region:
            return q(p.region);
        case Longitude:
            // The coordinate texts are built by atlas_handover from the place on every request, so
            // the grid shows them in the form that function produces.
            return q(atlas_handover(p).lonText);
        case Latitude:
            return q(atlas_handover(p).latText);
        case Zone:
            return q(p.zone);
        case Population:
            // A population of zero or below leaves the cell empty. Otherwise the number is grouped
            // by Czech locale rules.
            return p.population > 0 ? QLocale(QLocale::Czech).toString(p.population) : QString();
        default:
            return {};
    }
}

QVariant AtlasModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the horizontal header gets captions, and only for the display role.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns)
        return {};
    return QString::fromUtf8(kCaptions[size_t(section)]);
}

void AtlasModel::setPlaces(std::vector<AtlasPlace> places) {
    // A model reset makes the views drop their current index and selection, so search sets the
    // current row again afterwards.
    beginResetModel();
    places_ = std::move(places);
    endResetModel();
}

AtlasPage::AtlasPage(QWidget* parent) : QWidget(parent) {
    QFont bold = font();
    bold.setBold(true);
    // Each label is bold and 200×18, and has a buddy so that its & mnemonic moves focus to the
    // control.
    auto label = [&](const QString& text, int x, int y, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setFont(bold);
        l->setGeometry(x, y, 200, 18);
        l->setBuddy(buddy);
    };

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("AtlasSearch"));
    search_->setFont(bold);
    search_->setGeometry(8, 26, 200, 24);
    install_key_filter(search_, KeyFilter::Text);
    label(QStringLiteral("&Hledání:"), 8, 8, search_);

    country_ = new QComboBox(this);
    country_->setObjectName(QStringLiteral("AtlasCountry"));
    country_->setGeometry(8, 80, 200, 24);
    country_->addItem(kAnyCountry);
    // The country box and the search edit stay disabled until setAtlas receives an atlas.
    country_->setEnabled(false);
    label(QStringLiteral("Ze&mě:"), 8, 62, country_);

    auto* help = new QLabel(
        QStringLiteral("Místo se hledá podle začátku jména v kterémkoli jazyce, s diakritikou "
                       "i bez ní (Vídeň, Viden, Wien, Vienna). Seznam začíná největšími "
                       "místy.\n\nS místem se převezme i jeho časové pásmo: čas horoskopu "
                       "se pak bere jako místní zákonný čas."),
        this);
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    help->setGeometry(8, 118, 200, 190);

    // The captions are listed in the order of the Button values, because button() indexes buttons_
    // by that value.
    const QString captions[kButtonCount] = {QStringLiteral("Vložit &data"),
                                            QStringLiteral("Vložit do &tranzitů"),
                                            QStringLiteral("&Zrušení")};
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = new QPushButton(captions[i], this);
        b->setObjectName(QStringLiteral("AtlasButton%1").arg(i + 1));
        b->setGeometry(8, 322 + i * 32, 200, 26);
        b->setAutoDefault(false);  // Enter belongs to the search edit and the grid
        buttons_[size_t(i)] = b;
    }
    connect(button(Button::Take), &QPushButton::clicked, this,
            [this] { emit takeRequested(false); });
    connect(button(Button::TakeTransit), &QPushButton::clicked, this,
            [this] { emit takeRequested(true); });
    connect(button(Button::Cancel), &QPushButton::clicked, this, &AtlasPage::cancelRequested);

    model_ = new AtlasModel(this);
    view_ = new CursorView(this);
    view_->setObjectName(QStringLiteral("AtlasGrid"));
    view_->setModel(model_);
    view_->setItemDelegate(new CurrentRowDelegate(view_));
    view_->setGeometry(216, 8, 766, 516);
    view_->setFont(bold);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    style_grid_view(view_);
    QHeaderView* header = view_->horizontalHeader();
    header->setFont(bold);
    header->setSectionsClickable(false);
    for (int c = 0; c < kColumns; ++c) header->resizeSection(c, kWidths[size_t(c)]);
    header->setStretchLastSection(true);
    // Enter in the grid does what a double click and the first button do: it takes the place as
    // data, not into transits.
    view_->enterPressed = [this] { emit takeRequested(false); };
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] { emit takeRequested(false); });
    // The whole viewport is repainted at each change of current row, so both the row left and the
    // row entered are redrawn.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, view_->viewport(),
            qOverload<>(&QWidget::update));

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("AtlasStatus"));
    status_->setGeometry(216, 530, 766, 28);

    connect(search_, &QLineEdit::textChanged, this, &AtlasPage::search);
    // Enter in the edit only moves focus into the grid, where a second Enter takes the current
    // place.
    connect(search_, &QLineEdit::returnPressed, view_, qOverload<>(&QWidget::setFocus));
    connect(country_, &QComboBox::currentIndexChanged, this, &AtlasPage::search);
    search_->setEnabled(false);
}

void AtlasPage::showLoading() {
    status_->setText(QStringLiteral("Načítá se atlas míst…"));
}

void AtlasPage::setAtlas(std::shared_ptr<const Atlas> atlas, const QString& problem) {
    atlas_ = std::move(atlas);
    search_->setEnabled(atlas_ != nullptr);
    country_->setEnabled(atlas_ != nullptr);
    // Without an atlas the list is emptied and the given reason replaces the status text.
    if (!atlas_) {
        model_->setPlaces({});
        status_->setText(problem);
        return;
    }
    {
        // The blocker suppresses currentIndexChanged while the box is cleared and refilled. Search
        // therefore runs once, below, with the box back on "všechny země".
        const QSignalBlocker quiet(country_);
        country_->clear();
        country_->addItem(kAnyCountry);
        for (const std::string& code : atlas_->countries()) country_->addItem(q(code));
    }
    search();
    search_->setFocus();
}

void AtlasPage::search() {
    if (!atlas_) return;
    // Index 0 is the "all countries" item and passes an empty string, meaning no filter. Any other
    // index passes the country text as shown.
    const std::string country =
        country_->currentIndex() > 0 ? country_->currentText().toStdString() : std::string();
    model_->setPlaces(atlas_->find(search_->text().toStdString(), country, kRows));
    const int found = model_->rowCount();
    // The first row becomes current so that Enter or the take buttons work at once, without a
    // click.
    if (found > 0) view_->setCurrentIndex(model_->index(0, 0));
    if (found == 0)
        status_->setText(QStringLiteral("Nenalezeno žádné místo."));
    else if (size_t(found) == kRows)
        status_->setText(QStringLiteral("Zobrazeno prvních %1 míst od největšího; další se "
                                        "ukážou po upřesnění jména nebo volbou země.")
                             .arg(found));
    else
        status_->setText(QStringLiteral("Nalezených míst: %1").arg(found));
}

std::optional<AtlasPlace> AtlasPage::currentPlace() const {
    // With no current index the row is -1, which yields nullopt. Otherwise a copy of the place is
    // returned.
    const int row = view_->currentIndex().row();
    if (row < 0 || row >= model_->rowCount()) return std::nullopt;
    return model_->places()[size_t(row)];
}

}  // namespace horalun
