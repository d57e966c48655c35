/*
 * Builds the fixed-size version dialog and loads the program's icon and logo from the icon file in
 * a given folder. The dialog owns a VersionCheck as a child. The check's busyChanged signal
 * disables the check button while a run is under way, so a second click cannot start another.
 * runCheck reads the addresses from the session's settings through run_guarded and passes them to
 * the check. program_icon uses program_logo only to test that the file yields an image.
 */
#include "ui/version_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/chart_calculation.h"
#include "ui/guarded.h"
#include "ui/single_instance.h"

namespace horalun {

namespace {

QString icon_path(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(kIconFile));
}

QLabel* text_label(QWidget* parent, const QString& name, const QString& text, int pixelSize,
                   bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    // Word wrap lets the longer texts break inside the fixed 484x325 window instead of being cut
    // off.
    label->setWordWrap(true);
    return label;
}

}  // namespace

QIcon program_icon(const QString& folder) {
    // An icon is built only when at least one image decodes. Otherwise callers get an empty icon
    // and can skip setting it.
    const QPixmap logo = program_logo(folder);
    if (logo.isNull()) return {};
    return QIcon(icon_path(folder));
}

QPixmap program_logo(const QString& folder) {
    const QString path = icon_path(folder);
    if (!QFileInfo(path).isFile()) return {};
    QImageReader reader(path);
    QImage largest;
    // At least one read is always tried, even when the reader reports no image count.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // When the reader cannot move to the next image, the loop stops and the largest image read
        // so far is kept.
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QImage image = reader.read();
        // Areas are compared in 64 bits so that large frames cannot overflow int. A null largest
        // has area 0, so the first valid image wins, and on a tie the earlier image stays.
        if (!image.isNull() &&
            qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height())
            largest = image;
    }
    return QPixmap::fromImage(largest);
}

VersionWindow::VersionWindow(ChartSession& session, Prompter& prompter, QWidget* parent,
                             const VersionCheckLimits& limits)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session),
      prompter_(prompter) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Informace o verzi"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    setFont(font);
    // Parented to the dialog, so the check lives as long as the window and is deleted with it.
    check_ = new VersionCheck(prompter, QString::fromStdString(session.workDir), limits, this);

    logo_ = new QLabel(this);
    logo_->setObjectName(QStringLiteral("Image1"));
    logo_->setFixedSize(80, 80);
    logo_->setAlignment(Qt::AlignCenter);
    const QPixmap logo = program_logo(QString::fromStdString(session.workDir));
    if (!logo.isNull())
        logo_->setPixmap(logo.scaled(logo_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(text_label(this, QStringLiteral("Label1"),
                                  QStringLiteral("Program Horalun pro astrologické výpočty"), 14,
                                  true));
    heading->addWidget(
        text_label(this, QStringLiteral("Label2"), QString::fromUtf8(kProgramVersion), 13));
    heading->addWidget(text_label(this, QStringLiteral("Label3"),
                                  QStringLiteral("_____________________________________________"),
                                  12));
    heading->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(logo_, 0, Qt::AlignTop);
    top->addLayout(heading, 1);

    auto* about = new QVBoxLayout;
    about->setSpacing(5);
    const QString lines[][2] = {
        {QStringLiteral("Label4"),
         QStringLiteral("Horoskop a tranzity, aspekty a jejich vyhledávání v čase, lunace, "
                        "direkce, revoluce a významné datumy.")},
        {QStringLiteral("Label5"), QStringLiteral("Licence: GNU AGPL verze 3 nebo novější")},
        {QStringLiteral("Label6"),
         QStringLiteral("Efemeridy: Swiss Ephemeris, Astrodienst AG (AGPL)")},
        {QStringLiteral("Label7"),
         QStringLiteral("Obsahuje data GeoNames (geonames.org), CC BY 4.0")},
    };
    for (const auto& [name, text] : lines) about->addWidget(text_label(this, name, text, 12));

    checkButton_ = new QPushButton(QStringLiteral("Zjistit novou &verzi"), this);
    checkButton_->setObjectName(QStringLiteral("Button2"));
    // Neither button becomes the default on focus, so Enter does not start a check or close the
    // window.
    checkButton_->setAutoDefault(false);
    closeButton_ = new QPushButton(QStringLiteral("&Zavřít okno"), this);
    closeButton_->setObjectName(QStringLiteral("Button1"));
    closeButton_->setAutoDefault(false);
    for (QPushButton* b : {checkButton_, closeButton_}) b->setMinimumSize(150, 30);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::reject);  // Escape too
    connect(checkButton_, &QPushButton::clicked, this, [this] { runCheck(); });
    // One check at a time; the window itself stays usable meanwhile.
    connect(check_, &VersionCheck::busyChanged, checkButton_, &QWidget::setDisabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(checkButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(about);
    layout->addStretch(1);
    layout->addLayout(buttons);

    setFixedSize(484, 325);
    // Focus starts on the close button rather than on the button that goes online.
    closeButton_->setFocus();
}

VersionCheck::Outcome VersionWindow::runCheck() {
    // Tested here as well, so a call while a check runs returns before the settings are read
    // again.
    if (check_->busy()) return VersionCheck::Outcome::Busy;
    VersionUrls urls;
    // A failed read has already shown the store's message. PageMissing is returned without asking
    // the check, so no second message appears.
    if (!run_guarded(prompter_, [&] { urls = version_urls(session_); }))
        return VersionCheck::Outcome::PageMissing;
    return check_->run(urls);
}

}  // namespace horalun
