/*
 * Builds the Qt form for scans, fills it from the layer and the input, and writes the answers
 * back. DoIt fixes the order: the form is made on the first call, the fields are loaded, the
 * inherited DoIt runs, and ApplyResult then reads the widgets. Two tabs share the delete button,
 * and the tab in front decides whether an answer concerns one scan or all of them. The caller
 * learns which it was from FAllRasters and from the input, which is cleared when all are meant.
 */
#include "app/editors/rasters/raster_dialog.h"

#include "draw/raster/raster.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/widgets/controls.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kib {

// The button itself stores the colour, in its kibColor property, and the style sheet only shows
// it. A disabled button is painted light grey but still holds the real colour, so ButtonColor
// reads it back unchanged.
void ShowColor(QPushButton& button, TColor color, bool enabled)
{
    const QColor shown = enabled ? QColor::fromRgb(ColorToArgb(color)) : QColor(Qt::lightGray);
    button.setStyleSheet(QString("background-color: %1; min-width: 60px").arg(shown.name()));
    button.setProperty("kibColor", int(color));
    button.setEnabled(enabled);
}

namespace {

// A button that ShowColor has not yet set has no such property and reads as 0.
TColor ButtonColor(const QPushButton& button)
{
    return static_cast<TColor>(button.property("kibColor").toInt());
}

void PickColor(QPushButton& button)
{
    // Cancelling the Qt colour dialog gives an invalid colour, and the button then keeps the one
    // it had.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(ColorToArgb(ButtonColor(button))), &button);
    if (chosen.isValid())
        ShowColor(button, RgbColor(chosen.red(), chosen.green(), chosen.blue()));
}

} // namespace

KIB_PUBLISH(TRasterDialog, "t_RasterDialog")
{
    p.Computed("RasterLayer", &Self::GetRasterLayer);
    p.Computed("Color", &Self::GetColor);
    p.Field("AllColor", &Self::FAllColor);
    p.Field("AllRasters", &Self::FAllRasters);
    p.Field("Directory", &Self::FDirectory);
    p.Field("Next", &Self::FNext);
    p.Field("Crop", &Self::FCrop);
}

// ShowRaster passes 0, 1 or 5 for an open raster and -1 for one that is not open, which falls
// outside the table and reads "Neznámý".
QString TRasterDialog::TypeText(int type)
{
    static const char* const texts[] = {"Binární rastr", "8 bitový šedotónový rastr", "8 bitový barevný rastr",
                                        "4 bitový šedotónový rastr", "4 bitový barevný rastr",
                                        "24 bitový barevný rastr"};
    return type >= 0 && type < 6 ? texts[type] : "Neznámý";
}

QString TRasterDialog::SizeText(const TRaster& raster)
{
    // An open raster is still read from the file that it opened, which may have been removed since.
    if (!FileExists(raster.GetFileName()))
        return raster.GetActive() ? QString("soubor neexistuje (při otevření %1)").arg(raster.GetFileSize())
                                  : QString("soubor neexistuje");
    // An active raster reports the size that it holds itself. For an inactive one the disk is
    // asked, under the resolved path.
    return QString::number(raster.GetActive() ? qint64(raster.GetFileSize())
                                              : QFileInfo(ResolvePath(raster.GetFileName())).size());
}

// The order of the texts must match the codes that ShowRaster works out from the file's
// compression name: "CCITTFAX4" becomes 3 there and "CCITT Group 4" here.
QString TRasterDialog::CompressionText(int compression)
{
    static const char* const texts[] = {"Nekomprimovaný", "Packbits", "CCITT Group 3", "CCITT Group 4", "LZW",
                                        "CCITT Group 3 modifikovaná"};
    return compression >= 0 && compression < 6 ? texts[compression] : "Neznámá";
}

void TRasterDialog::CreateForm()
{
    auto* form = new TZarnoDialog_Form;
    // The button codes are those of TRasterDialog::Result, and TRasterManipulator::ShowDialog
    // switches on them, so a new button needs a case there as well.
    b_Delete = form->AddButton("Odstranit rastr z modelu", kDelete);
    tabs_ = new QTabWidget;
    (new QVBoxLayout(form->Client))->addWidget(tabs_);

    p_Raster = new QWidget;
    auto* one = new QFormLayout(p_Raster);
    // The labels must exist before the addRow calls below, so a label added to the class belongs
    // in this list too.
    for (QPointer<QLabel>* label : {&l_File, &l_Size, &l_Type, &l_Compression, &l_Tiled, &l_Pixels, &l_PixelSize})
        *label = PlainLabel();
    b_Color = new QPushButton;
    QObject::connect(b_Color, &QPushButton::clicked, [this] { PickColor(*b_Color); });
    auto* shift = new QPushButton("Posun");
    QObject::connect(shift, &QPushButton::clicked, [form] { form->done(kShift); });
    b_Next = new QPushButton("Další rastr ->");
    QObject::connect(b_Next, &QPushButton::clicked, [form] { form->done(kNext); });
    one->addRow("Soubor:", l_File);
    one->addRow("Velikost souboru:", l_Size);
    one->addRow("Typ:", l_Type);
    one->addRow("Komprese:", l_Compression);
    one->addRow("Dlaždice:", l_Tiled);
    one->addRow("Rozměr v pixelech:", l_Pixels);
    one->addRow("Pixel v metrech:", l_PixelSize);
    one->addRow("Barva:", b_Color);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(shift);
    buttons->addWidget(b_Next);
    one->addRow(buttons);

    p_Rasters = new QWidget;
    auto* all = new QFormLayout(p_Rasters);
    b_AllColor = new QPushButton;
    QObject::connect(b_AllColor, &QPushButton::clicked, [this] { PickColor(*b_AllColor); });
    e_Directory = new QLineEdit;
    auto* choose = new QPushButton("...");
    // When no folder is chosen the text stays as it was. The choice reaches FDirectory only in
    // ApplyResult.
    QObject::connect(choose, &QPushButton::clicked, [this] {
        if (const auto folder = ChooseFolder("Výběr složky rastrů...", e_Directory->text()))
            e_Directory->setText(*folder);
    });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(e_Directory, 1);
    folderRow->addWidget(choose);
    cb_Gray = new QCheckBox("Odstíny šedi");
    e_Gamma = new QLineEdit("1");
    cb_Crop = new QCheckBox("Jen výřez");
    auto* load = new QPushButton("Z adresáře načíst rastry");
    QObject::connect(load, &QPushButton::clicked, [form] { form->done(kLoad); });
    all->addRow("Barva všech rastrů:", b_AllColor);
    all->addRow("Složka:", folderRow);
    all->addRow(cb_Gray);
    all->addRow("Gama:", e_Gamma);
    all->addRow(cb_Crop);
    all->addRow(load);

    tabs_->addTab(p_Raster, "Rastr");
    tabs_->addTab(p_Rasters, "Všechny &rastry");
    // The text follows the tab because ApplyResult takes the tab in front as the scope of the
    // deletion.
    QObject::connect(tabs_, &QTabWidget::currentChanged, [this](int) {
        b_Delete->setText(tabs_->currentWidget() == p_Raster ? "Odstranit rastr z modelu"
                                                              : "Odstranit &všechny rastry z modelu");
    });
    SetForm(form);
    SetCaption("Rastry");
}

// Without a raster the first tab is hidden and the page for all scans comes to the front, so
// ApplyResult then sees FAllRasters as true.
void TRasterDialog::ShowRaster(TRaster* raster)
{
    tabs_->setTabVisible(0, raster != nullptr);
    tabs_->setCurrentWidget(raster ? p_Raster : p_Rasters);
    // Set here as well, since currentChanged is not emitted when the wanted tab is already in
    // front.
    b_Delete->setText(raster ? "Odstranit rastr z modelu" : "Odstranit všechny rastry z modelu");
    if (!raster)
        return;
    b_Next->setEnabled(FNext);
    // Only a binary scan has an ink to choose; for the other kinds the colour button is disabled.
    const bool binary = raster->GetRasTyp() == TRaster::kBinary;
    FColor = raster->FColor;
    ShowColor(*b_Color, raster->FColor, binary);
    const bool open = raster->GetActive();
    const int type = !open ? -1 : binary ? 0 : raster->GetRasTyp() == TRaster::kOneBand ? 1 : 5;
    const QString compression = raster->File() ? raster->File()->Info().compression : QString();
    // An open raster with no compression name counts as uncompressed, code 0. A name outside this
    // list gives -1 and so "Neznámá", as does a raster that is not open.
    const int compressionCode = !open                      ? -1
                                : compression.isEmpty()      ? 0
                                : compression == "PACKBITS" ? 1
                                : compression == "CCITTFAX3" ? 2
                                : compression == "CCITTFAX4" ? 3
                                : compression == "LZW"       ? 4
                                : compression == "CCITTRLE"  ? 5
                                                             : -1;
    l_File->setText(raster->GetFileName());
    l_File->setToolTip(raster->GetFileName());
    l_Size->setText(SizeText(*raster));
    l_Type->setText(TypeText(type));
    l_Compression->setText(CompressionText(compressionCode));
    // A raster that is not open has told nothing of its pixels.
    l_Tiled->setText(!open ? QString() : raster->GetTiled() ? "Ano" : "Ne");
    l_Pixels->setText(open ? QString("%1 x %2").arg(raster->GetPixelWidth()).arg(raster->GetPixelHeight())
                           : QString());
    l_PixelSize->setText(open ? FloatToStr(raster->GetHorizRes()) + " x " + FloatToStr(raster->GetVertRes())
                              : QString());
}

void TRasterDialog::DoIt()
{
    if (!aForm())
        CreateForm();
    // Kept in a local because ApplyResult may clear the input, yet still needs the raster that was
    // shown.
    auto* raster = As<TRaster>(GetInput());
    TEntity* layer = GetRasterLayer();
    if (layer) {
        // The first raster of the layer stands for all of them here. In a layer without rasters
        // both fields keep what they last showed.
        if (auto* first = layer->FindElementClass<TRaster>()) {
            cb_Gray->setChecked(first->FGray);
            e_Gamma->setText(FloatToStr(first->FGamma));
        }
    }
    ShowColor(*b_AllColor, FAllColor);
    e_Directory->setText(FDirectory);
    cb_Crop->setChecked(FCrop);
    ShowRaster(raster);
    Inherited::DoIt();
    ApplyResult(raster);
}

// The folder, the crop and the colour for all scans are taken over whatever the result, because
// loading a folder ends with kLoad rather than mrOk and needs them too.
void TRasterDialog::ApplyResult(TRaster* raster)
{
    FDirectory = e_Directory->text();
    FCrop = cb_Crop->isChecked();
    FAllColor = ButtonColor(*b_AllColor);
    FAllRasters = tabs_->currentWidget() == p_Rasters;
    if (FResult == mrOk && FAllRasters) {
        // The empty input tells the manipulator that the answer concerns the whole layer: it then
        // redraws everything instead of one scan's rectangle.
        SetInput(nullptr);
        double gamma = StrToExtended(e_Gamma->text());
        // A gamma of zero or less is replaced by 1, in the field as well, so that the form shows
        // the value that was applied.
        if (gamma <= 0) {
            gamma = 1;
            e_Gamma->setText("1");
        }
        if (TEntity* layer = GetRasterLayer()) {
            for (TRaster* each : layer->ElementsOf<TRaster>()) {
                each->FColor = FAllColor;
                each->FGray = cb_Gray->isChecked();
                each->FGamma = gamma;
            }
        }
    } else if (FResult == mrOk && raster) {
        // For a scan that is not binary the button was disabled and still holds the scan's own
        // colour, so this writes the same value back.
        FColor = ButtonColor(*b_Color);
        raster->FColor = FColor;
    } else if (FResult == kDelete && FAllRasters) {
        // Nothing is deleted here. With its input cleared, ShowDialog frees all rasters of the
        // layer; with the input kept it frees that one.
        SetInput(nullptr);
    }
}

} // namespace kib
