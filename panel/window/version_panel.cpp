/*
 * Builds and drives the version panel. The constructor lays out the labels, fills them from the
 * file named by the first argument and starts a one-second timer, so that the panel is on screen
 * before the check begins. CheckVersion then asks the service through ReportNewVersion, shows the
 * outcome or the reason of a failure, and starts the closing timer if there is no second argument.
 * Dropped files replace the data shown, but not the file that is checked.
 */
#include "panel/window/version_panel.h"

#include "platform/core/error.h"
#include "platform/core/file_version.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/desktop_opener.h"
#include "platform/widgets/look.h"

#include <QPainterPath>
#include <QScreen>

namespace kib {

namespace {

using namespace std::chrono_literals;

constexpr QSize kPanelSize(503, 416);
constexpr double kOpacity = 230 / 255.0;
// Shared by the window mask and the painted border, which must round the same corners.
constexpr double kCornerRadius = 25;

QLabel* BoldLabel(const QString& text, int pixelSize, bool italic = false, const QString& color = "gray")
{
    QLabel* label = PlainLabel(text);
    label->setStyleSheet(QString("font: bold %1 %2px Arial; color: %3")
                             .arg(italic ? "italic" : "normal")
                             .arg(pixelSize)
                             .arg(color));
    return label;
}

QPushButton* LinkButton(const QString& text, const QString& style)
{
    auto* button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

// The stretch between the two groups pushes them to opposite edges. The row has no parent yet, so
// the caller must add it to a layout that has one.
QHBoxLayout* Row(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right)
{
    auto* row = new QHBoxLayout;
    for (QWidget* widget : left)
        row->addWidget(widget);
    row->addStretch();
    for (QWidget* widget : right)
        row->addWidget(widget);
    return row;
}

void OpenWebAddress(const QUrl& address)
{
    if (IsWebAddress(address))
        OpenOnDesktop(address);
}

} // namespace

VersionPanel::VersionPanel(QStringList arguments, PanelSettings settings)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), arguments_(std::move(arguments)),
      settings_(std::move(settings)), company_(BoldLabel("Company", 21)),
      product_(BoldLabel("ZARNO", 47, false, "#3f7d54")), version_(BoldLabel("verze", 16)),
      checkState_(BoldLabel("....................................", 15, true)), reason_(BoldLabel({}, 12)),
      description_(BoldLabel("Description", 16, true)), copyright_(BoldLabel("Copy", 16, true)),
      closeButton_(LinkButton("Zavřít", "font: bold italic 16px Arial; color: gray"))
{
    setWindowOpacity(kOpacity);
    setAcceptDrops(true);
    setFixedSize(kPanelSize);
    // The mask cuts the window itself to the rounded outline, so the corners are neither drawn nor
    // clickable.
    QPainterPath outline;
    outline.addRoundedRect(rect(), kCornerRadius, kCornerRadius);
    setMask(outline.toFillPolygon().toPolygon());
    move(screen()->availableGeometry().center() - rect().center());
    LayOut();

    checkTimer_.callOnTimeout(this, &VersionPanel::CheckVersion);
    closeTimer_.callOnTimeout(this, &QWidget::close);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // Without arguments neither timer starts, and the panel waits for dropped files.
    if (!arguments_.isEmpty()) {
        ShowVersionInfo(arguments_.first());
        checkTimer_.start(1s);
    }
}

void VersionPanel::LayOut()
{
    auto* web = LinkButton(settings_.webAddress,
                           "border: none; font: bold 13px; color: #5b9bd5; text-decoration: underline");
    // An address written without a scheme is completed by fromUserInput; OpenWebAddress would
    // refuse it otherwise.
    connect(web, &QPushButton::clicked, this,
            [this] { OpenWebAddress(QUrl::fromUserInput(settings_.webAddress)); });
    QLabel* edition = BoldLabel("KIB version 8", 11, false, "black");
    for (QLabel* label : {edition, version_, copyright_})
        label->setWordWrap(false);

    auto* body = new QVBoxLayout;
    // paintEvent draws the icon from x = 20 to 100; with the outer margin the text starts at 18 +
    // 90 = 108, clear of it.
    body->setContentsMargins(90, 0, 0, 0);
    body->addWidget(company_);
    body->addWidget(product_);
    body->addLayout(Row({}, {BoldLabel("verze:", 16), version_}));
    body->addStretch();
    body->addWidget(checkState_);
    // Two lines whether a check has failed or not, so that nothing else moves.
    reason_->setWordWrap(true);
    // The width hint is ignored, so a long reason wraps instead of asking for more room. With a
    // line spacing of 15 the height is 2 * 15 + 8 = 38.
    reason_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    reason_->setFixedHeight(2 * QFontMetrics(reason_->font()).lineSpacing() + 8);
    reason_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->addWidget(reason_);
    body->addWidget(description_);
    body->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 10, 22, 16);
    layout->addLayout(Row({}, {edition}));
    layout->addLayout(body, 1);
    layout->addLayout(Row({}, {closeButton_}));
    layout->addLayout(Row({BoldLabel("©", 16, true), copyright_}, {web}));
    closeButton_->hide();
}

void VersionPanel::ShowVersionInfo(const QString& path)
{
    const TFileVersion version(path);
    product_->setText(version.ProductName());
    company_->setText(version.CompanyName());
    version_->setText(version.FileVersion());
    description_->setText(version.FileDescription());
    copyright_->setText(version.LegalCopyright());
}

void VersionPanel::CheckVersion()
{
    // The timer repeats, and both the download and the question run event loops of their own. Left
    // running, it would start a second check inside the first.
    checkTimer_.stop();
    try {
        if (settings_.versionService.isEmpty())
            checkState_->setText("Kontrola nové verze není nastavena.");
        else
            ReportNewVersion();
    } catch (const Error& error) {
        checkState_->setText("Kontrola nové verze se nezdařila.");
        reason_->setText(error.Text());
    }
    // Reached after success and failure alike. The countdown starts only here, so neither a slow
    // service nor an open question uses up the four seconds.
    closeButton_->show();
    if (arguments_.size() < 2)
        closeTimer_.start(4s);
}

void VersionPanel::ReportNewVersion()
{
    // Becomes visible while the download's event loop runs.
    checkState_->setText("Kontrola existence nové verze .......");
    const auto offer = CheckNewVersion(arguments_.value(0), settings_);
    if (!offer) {
        checkState_->setText("Aplikace je aktuální.......");
        return;
    }
    // The later of two colours in a style sheet wins, so red replaces the gray set by BoldLabel.
    checkState_->setStyleSheet(checkState_->styleSheet() + "; color: red");
    checkState_->setText("Je k dispozici aktualizace : " + offer->version);
    const QString question =
        "Je k dispozici aktualizace " + offer->version + ", chcete otevřít stránku s detaily?";
    // The page comes from the service's reply; OpenWebAddress ignores it unless it is an http or
    // https address.
    if (Ask(question, {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel) == Answer::Yes)
        OpenWebAddress(offer->page.trimmed());
}

void VersionPanel::paintEvent(QPaintEvent*)
{
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, QColor(0xd5, 0xe8, 0xd4));
    background.setColorAt(0.6, Qt::white);

    QPainter painter(this);
    painter.fillRect(rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x3f, 0x7d, 0x54));
    // Drawn one pixel inside the edge, so that the mask does not cut the line off.
    painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), kCornerRadius, kCornerRadius);
    Icon("kib").paint(&painter, 20, 40, 80, 80);
}

void VersionPanel::mousePressEvent(QMouseEvent* event)
{
    grabbedAt_ = event->pos();
}

void VersionPanel::mouseMoveEvent(QMouseEvent* event)
{
    // Keeps the grabbed point under the pointer: grabbed at (40, 10) with the pointer now at (540,
    // 310) on the screen, the panel goes to (500, 300).
    if (event->buttons().testFlag(Qt::LeftButton))
        move(event->globalPosition().toPoint() - grabbedAt_);
}

void VersionPanel::dragEnterEvent(QDragEnterEvent* event)
{
    TakeFilesAsCopy(*event);
}

void VersionPanel::dropEvent(QDropEvent* event)
{
    if (!TakeFilesAsCopy(*event))
        return;
    // Each file overwrites the labels of the one before, so the last one stays on show.
    for (const QString& path : DroppedFiles(*event->mimeData()))
        ShowVersionInfo(path);
}

} // namespace kib
