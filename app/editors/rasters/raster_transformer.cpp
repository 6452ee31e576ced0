/*
 * Places a scanned picture on the map from pairs of matching points, one clicked in the scan and
 * one on the map, and writes it resampled in map coordinates to a new raster file. The window sets
 * published properties of the tool by name and posts the scan's mouse events to it, so one set of
 * handlers serves both scan and map and tells them apart by the sender. The two halves of a pair
 * wait in the status record until both are there and then become a row of the transformation
 * table. From four active rows on the key is fitted and the writing is offered. A status runs from
 * waiting for a file through panning and picking to the transformation, and after a successful
 * write back to waiting.
 */
#include "app/editors/rasters/raster_transformer.h"

#include "app/editors/base/graphic_editor.h"
#include "app/geomtools/search/snapping.h"
#include "app/shell/dialogs/confirm_dialog.h"
#include "app/shell/interaction/events.h"
#include "app/shell/main_tool/main_tool.h"
#include "draw/geometry/transformation.h"
#include "draw/raster/raster_device.h"
#include "geo/space/quad_tree.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/canvas/image_error_reason.h"
#include "platform/core/ini_file.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/widgets/controls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace kib {
namespace {

// Shared by the view's mapping in both directions and by the choice of the source pixel, so that
// these round alike.
int Round(double value)
{
    return static_cast<int>(RoundToEven(value));
}

// The format has one section for values from zero up and one for negative ones: 0.25 gives
// "+0.250" and -0.25 gives "-0.250".
QString Signed(double value)
{
    return FormatFloat(u"\"+\"0.000;\"-\"0.000", value);
}

} // namespace

// Scale is raster pixels per screen pixel, and AddX, AddY is the raster point at the window's top
// left corner. With centre 1000, scale 2 and a window 401 wide, the integer half is 200 and AddX
// is 1000 - 400 = 600. The offsets depend on the window's size, so a resize has to come through
// here again.
void RasterViewState::ChangeProjection(int centerX, int centerY, double scale, QSize window)
{
    CenterX = centerX;
    CenterY = centerY;
    Scale = scale;
    AddX = centerX - Round(scale * (window.width() / 2));
    AddY = centerY - Round((window.height() / 2) * scale);
}

// The larger of the two ratios wins, so that both sides fit: a scan of 4000 x 3000 in a window of
// 800 x 500 needs 5 across and 6 down and gets 6. A window side of zero counts as ratio 1 instead
// of being divided by.
void RasterViewState::ShowAll(QSize raster, QSize window)
{
    const double scale = std::max(window.height() ? double(raster.height()) / window.height() : 1,
                                  window.width() ? double(raster.width()) / window.width() : 1);
    ChangeProjection(raster.width() / 2, raster.height() / 2, scale, window);
}

// The result is not limited to the picture: a click on the black margin gives a point below zero
// or past the far edge.
QPoint RasterViewState::ToRaster(QPoint screen) const
{
    return {Round(screen.x() * Scale + AddX), Round(screen.y() * Scale + AddY)};
}

QPoint RasterViewState::ToScreen(QPoint raster) const
{
    // A view of scale 0 cannot be inverted, so it sends every raster point to (0, 0) rather than
    // divide by zero.
    if (Scale == 0)
        return {};
    return {Round((raster.x() - AddX) / Scale), Round((raster.y() - AddY) / Scale)};
}

/// The window of the transformer: the scan, its buttons, the list of points and the snapping switches.
/// Mouse events of the scan go to the tool as messages from the tool itself.
class TRasterTransformer_Form : public QWidget {
public:
    explicit TRasterTransformer_Form(TRasterTransformer& tool) : tool_(&tool)
    {
        setWindowTitle("Transformace rastru");
        setWindowFlag(Qt::Tool);
        resize(900, 620);
        auto* column = new QVBoxLayout(this);
        auto* bar = new QHBoxLayout;
        // Passing the window as the context of the connection ends it with the window, so no
        // action runs on a window that is gone.
        const auto button = [&](const QString& text, const QString& hint, auto action) {
            auto* b = new QPushButton(text);
            b->setToolTip(hint);
            QObject::connect(b, &QPushButton::clicked, this, action);
            bar->addWidget(b);
            return b;
        };
        b_Open = button("Otevřít", "Otevření nového souboru rastru", [this] { Set("DoOpen", "true"); });
        b_ZoomIn = button("+", "Přiblížení pohledu ... lze použít i rolovátko myši  vpřed", [this] { Set("Zoom", "IN"); });
        b_ZoomOut = button("-", "Oddálení pohledu ... lze použít i rolovátko myši vzad", [this] { Set("Zoom", "OUT"); });
        b_Zoom1 = button("1:1", "Zobrazení v pixelovém rozlišení 1:1", [this] { Set("Zoom", "1"); });
        b_ZoomAll = button("Vše", "Zobrazí celý rastr", [this] { Set("Zoom", "ALL"); });
        b_Hand = button("Posun", "Posun mapy ... děje se automaticky pokud nesnímáte bod",
                        [this] { Set("WaitForCoords", "false"); });
        b_Point = button("Body", "Sejmutí dvojice transformačních bodů", [this] { Set("WaitForCoords", "true"); });
        b_Hand->setCheckable(true);
        b_Point->setCheckable(true);
        b_Transform = button("Transformuj", "", [this] { Set("DoTransform", "true"); });
        bar->addStretch();
        column->addLayout(bar);

        auto* middle = new QHBoxLayout;
        Image = new QLabel;
        // An explicit minimum replaces the one that the label would take from its pixmap. Without
        // it the window could not be made smaller than the last canvas shown.
        Image->setMinimumSize(400, 300);
        Image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Without tracking Qt reports moves only while a button is held, and the branch for plain
        // moves in the event filter would not run.
        Image->setMouseTracking(true);
        Image->installEventFilter(this);
        middle->addWidget(Image, 1);
        auto* side = new QVBoxLayout;
        lb = new QListWidget;
        lb->setMinimumWidth(260);
        QObject::connect(lb, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            // Rebuilding the list changes items as well; the flag keeps those changes from being
            // taken for the user's ticks, which would switch points over while they are being
            // listed.
            if (!filling_) {
                // The tool finds the point by the list's current row, and a click on a check box
                // need not select its row, so the item is made current before the property is set.
                lb->setCurrentItem(item);
                Set("IDPointCheck", "true");
            }
        });
        side->addWidget(lb, 1);
        side->addWidget(new QLabel("Chytání v mapě"));
        const auto check = [&](const QString& text, const char* property) {
            auto* box = new QCheckBox(text);
            QObject::connect(box, &QCheckBox::toggled, this, [this, property](bool on) {
                // After Detach there is no tool, and before SetSnapTool there may be no snap tool;
                // in both cases the box changes with no effect on snapping.
                if (TPointLineSnapTool* snap = tool_ ? tool_->GetSnapTool() : nullptr)
                    snap->SetPropertyBooleanByName(property, on);
                // The two line details have no effect without line snapping, as the tool's own
                // tests before a snap show, so they follow the state of that box.
                cb_SnapToLinePoint->setEnabled(cb_SnapToLine->isChecked());
                cb_SnapToLineBody->setEnabled(cb_SnapToLine->isChecked());
            });
            side->addWidget(box);
            return box;
        };
        cb_SnapToGrid = check("GRIDu", "SnapToGrid");
        cb_SnapToPoint = check("Bbodů", "SnapToPoint");
        cb_SnapToLine = check("Linií", "SnapToLine");
        cb_SnapToLinePoint = check("Bodů L.", "SnapToLinePoint");
        cb_SnapToLineBody = check("Těla L.", "SnapToLineBody");
        side->addWidget(new QLabel("Mez chytání:"));
        ed_SnapDistance = new QLineEdit("0");
        QObject::connect(ed_SnapDistance, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (TPointLineSnapTool* snap = tool_ ? tool_->GetSnapTool() : nullptr)
                snap->SetPropertyStringByName("SnapDistance", text);
        });
        side->addWidget(ed_SnapDistance);
        middle->addLayout(side);
        column->addLayout(middle, 1);
        auto* bottom = new QHBoxLayout;
        StatusBar = PlainLabel();
        Gauge = new QProgressBar;
        Gauge->setMaximumWidth(200);
        bottom->addWidget(StatusBar, 1);
        bottom->addWidget(Gauge);
        column->addLayout(bottom);
    }

    /// Takes the five switches and the distance of the snap tool.
    void ShowSnapTool(const TPointLineSnapTool& snap)
    {
        // A box or the distance that changes here fires its signal and is written back to the
        // tool's current snap tool. The tool must therefore already hold the same snap tool that
        // is passed in.
        cb_SnapToGrid->setChecked(snap.FSnapToGrid);
        cb_SnapToPoint->setChecked(snap.FSnapToPoint);
        cb_SnapToLine->setChecked(snap.FSnapToLine);
        cb_SnapToLinePoint->setChecked(snap.FSnapToLinePoint);
        cb_SnapToLineBody->setChecked(snap.FSnapToLineBody);
        ed_SnapDistance->setText(FloatToStr(snap.FSnapDistance));
    }

    // Needs a flag in active for every line, at the same index. The selected row is kept by its
    // number, since clearing the list loses it.
    void FillList(const QStringList& lines, const std::vector<bool>& active)
    {
        filling_ = true;
        const int selected = lb->currentRow();
        lb->clear();
        for (int i = 0; i < lines.size(); ++i) {
            // Giving the list as the parent both appends the item and hands it over, so clear()
            // deletes it.
            auto* item = new QListWidgetItem(lines[i], lb);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(active[i] ? Qt::Checked : Qt::Unchecked);
        }
        // The row is cut to the new length: row 5 of a list that now has 3 lines becomes row 2.
        // With no lines it becomes -1, which selects nothing.
        lb->setCurrentRow(std::min(selected, int(lines.size()) - 1));
        filling_ = false;
    }

    QSize CanvasSize() const { return Image->size(); }
    void Show(const QImage& canvas) { Image->setPixmap(QPixmap::fromImage(canvas)); }
    // From here on the buttons, the switches and the event filter do nothing. The tool calls it
    // before the window or the tool itself is destroyed.
    void Detach() { tool_ = nullptr; }

    QPushButton *b_Open, *b_ZoomIn, *b_ZoomOut, *b_Zoom1, *b_ZoomAll, *b_Hand, *b_Point, *b_Transform;
    QListWidget* lb;
    QLabel* StatusBar;
    QProgressBar* Gauge;
    QCheckBox *cb_SnapToGrid, *cb_SnapToPoint, *cb_SnapToLine, *cb_SnapToLinePoint, *cb_SnapToLineBody;
    QLineEdit* ed_SnapDistance;
    QLabel* Image;
    // Kept between drawings, so that a drawing without clearing goes over what is already there.
    QImage canvas;

protected:
    // A press is merely remembered. A left move turns it into a drag once it has gone far enough,
    // and the release is then posted either as the end of the drag or as a click, so panning does
    // not take a point. Positions are relative to the label, which is what the view's ToRaster
    // expects.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != Image || !tool_)
            return false;
        // The tool is passed as the sender too. The handlers compare FSender with themselves to
        // know a scan event, in canvas pixels, from a map event in device pixels.
        const auto post = [&](int code, QMouseEvent* mouse, TMouseButton button) {
            Post(New<TZarnoMouseEvent>(code, tool_.Get(), tool_.Get(), ShiftState(*mouse), button,
                                       int(mouse->position().x()), int(mouse->position().y()), true));
        };
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            pressedAt_ = mouse->position().toPoint();
            dragging_ = false;
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() & Qt::LeftButton) {
                // The distance is the sum of both axes: a move of 2 and 1 makes 3 and is still a
                // click, one of 2 and 2 makes 4 and starts a drag.
                if (!dragging_ && (mouse->position().toPoint() - pressedAt_).manhattanLength() > 3) {
                    dragging_ = true;
                    post(tm_StartDrag, mouse, TMouseButton::mbLeft);
                }
                // Tested again rather than joined by else, so the move that starts the drag also
                // posts the first tm_DragOver, which the tool uses as its anchor.
                if (dragging_)
                    post(tm_DragOver, mouse, TMouseButton::mbLeft);
            } else {
                post(tm_MouseMove, mouse, TMouseButton::mbLeft);
            }
            return false;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const TMouseButton button =
                mouse->button() == Qt::RightButton ? TMouseButton::mbRight : TMouseButton::mbLeft;
            post(dragging_ ? tm_DragEnd : tm_MouseUp, mouse, button);
            dragging_ = false;
            return false;
        }
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            Post(New<TZarnoMouseEvent>(wheel->angleDelta().y() > 0 ? tm_MouseWheelUp : tm_MouseWheelDown,
                                       tool_.Get(), tool_.Get(), TShiftState(), TMouseButton::mbLeft,
                                       int(wheel->position().x()), int(wheel->position().y()), true));
            return true;
        }
        case QEvent::Resize:
            // A hidden window or one with no file has no view to adapt; OpenFile fits the view to
            // the canvas size it finds.
            if (isVisible() && tool_->FTransformerStatus.Status != rtsWaitForFile)
                Post(New<TZarnoMessage>(tm_Resize, tool_.Get(), tool_.Get()));
            return false;
        default:
            return false;
        }
    }

private:
    void Set(const char* property, const QString& value)
    {
        if (tool_)
            tool_->SetPropertyStringByName(property, value);
    }

    Ref<TRasterTransformer> tool_;
    bool filling_ = false;
    bool dragging_ = false;
    QPoint pressedAt_;
};

// The window reaches DoOpen, Zoom, WaitForCoords, DoTransform and IDPointCheck by these strings,
// so a name changed here has to be changed in the form as well.
KIB_PUBLISH(TRasterTransformer, "t_RasterTransformation")
{
    p.Field("FileName", &Self::FFileName);
    p.Command("DoOpen", &Self::SetDoOpen);
    p.Command("Zoom", &Self::SetZoom);
    p.Command("WaitForCoords", &Self::SetWaitForCoords);
    p.Command("DoTransform", &Self::SetDoTransform);
    p.Command("IDPointCheck", &Self::SetIDPointCheck);
    p.Field("SnapLevels", &Self::FSnapLevels);
    p.Property("SnapTool", &Self::GetSnapTool, &Self::SetSnapTool);
    p.Command("Text", &Self::SetText).Public();
    p.Computed("Transformation", &Self::GetTransformation).Public();
    p.Computed("TransformationTable", &Self::GetTransformationTable).Public();
    p.Field("LocalCursor", &Self::FLocalCursor).Public();
    p.Method("OpenFile", &Self::OpenFile, {"FileName"});
    p.Method("TransformTo", &Self::TransformTo, {"FileName"});
}

TRasterTransformer::TRasterTransformer() = default;

// The window may still receive events while it is destroyed with the members; detached, it no
// longer calls a tool that is half gone.
TRasterTransformer::~TRasterTransformer()
{
    if (window_)
        window_->Detach();
}

void TRasterTransformer::RegisterCursors()
{
    for (const char* name : {"NOSELECT", "RAS", "HANDFLAT", "HANDGRAB"})
        NewCursorname(name);
}

TPointLineSnapTool* TRasterTransformer::GetSnapTool() const
{
    return FSnapTool;
}

void TRasterTransformer::SetSnapTool(TPointLineSnapTool* tool)
{
    // The exchange comes before the window is told, because the switches write back into whatever
    // FSnapTool holds at that moment.
    if (tool != FSnapTool)
        ExchangeFieldElement(FSnapTool, tool);
    if (window_ && FSnapTool)
        window_->ShowSnapTool(*FSnapTool);
}

// Created on first use and again after ResetPoints, so the result can be used without a null test.
// A pointer or reference taken earlier must not be used after ResetPoints, which frees the object.
TTransformation_Afinni2D* TRasterTransformer::GetTransformation()
{
    if (!FTransformation)
        FTransformation = Add<TTransformation_Afinni2D>();
    return FTransformation;
}

// Creates the table together with the transformation when needed, so callers dereference it
// directly; asking for it on a fresh tool gives an empty table.
TTransformationTable* TRasterTransformer::GetTransformationTable()
{
    TTransformation_Afinni2D& transformation = *GetTransformation();
    if (!transformation.GetTransformationTable())
        transformation.SetTransformationTable(New<TTransformationTable>().Release());
    return transformation.GetTransformationTable();
}

// The project's path with its extension replaced, so "plan.prj" gives "plan.ini". Empty without a
// main tool, its options or a project file; Setting then returns the fallback and SetSetting
// stores nothing.
QString TRasterTransformer::SettingsFile() const
{
    auto* main = dynamic_cast<TMainTool*>(MainTool());
    const QString project = main && main->GetOptions() ? main->GetOptions()->FProjectFile : QString();
    return project.isEmpty() ? QString() : ChangeFileExt(project, ".ini");
}

QString TRasterTransformer::Setting(const QString& key, const QString& fallback) const
{
    const QString file = SettingsFile();
    return file.isEmpty() ? fallback : IniFile(file).ReadString("TRANSFORMER", key, fallback);
}

void TRasterTransformer::SetSetting(const QString& key, const QString& value) const
{
    if (const QString file = SettingsFile(); !file.isEmpty())
        IniFile(file).WriteString("TRANSFORMER", key, value);
}

void TRasterTransformer::On_Activate()
{
    Inherited::On_Activate();
    PrepareSnapping();
    // Deactivation destroys the window, so an activation after it builds a new one; activating
    // twice in a row keeps the one that is there.
    if (!window_)
        window_ = std::make_unique<TRasterTransformer_Form>(*this);
    if (FSnapTool)
        window_->ShowSnapTool(*FSnapTool);
    window_->StatusBar->setText("Vyberte rastrový soubor pro transformaci");
    window_->setWindowTitle("Transformace .... není vybrán žádný soubor");
    window_->show();
    UpdateControls();
}

// Asks only while a picture is loaded. A successful TransformTo clears FReady, so leaving after
// the file is written raises no question.
bool TRasterTransformer::IsPossibleToDeactivate()
{
    return !FReady || AskYesNo("Opravdu chcete opustit transformaci rastru?");
}

// Only the window goes here; this method does not touch the picture and the points. The drawing
// and control methods test window_ and return early without it.
void TRasterTransformer::On_DeActivate()
{
    Inherited::On_DeActivate();
    if (window_)
        window_->Detach();
    window_.reset();
}

// Sorts the listed levels into two trees for the snap tool. With "PNT_A, ROADS" the entries of
// PNT_A go to the point tree as they are, while ROADS is searched for lines, which go to the line
// tree. A name that finds no level is skipped, and blanks around the commas are allowed.
void TRasterTransformer::PrepareSnapping()
{
    if (FSnapLevels.isEmpty() || !FSnapTool)
        return;
    FSnapTool->FNoFrame = true;
    const ProgressScope progress(*this, "Příprava chňapáků...", 0);
    const auto lines = New<TRectEntity>();
    FSnapQT_PNT = NewQTree("SNAP QT PNT");
    for (const QString& path : FSnapLevels.split(',', Qt::SkipEmptyParts)) {
        TEntity* level = FindLevelFor(*this, path.trimmed());
        if (!level)
            continue;
        // Raised to upper case for the prefix test, so "pnt_a" counts as a point level too.
        const QString name = level->GetName().toUpper();
        if (name.startsWith("PNT_") || name.startsWith("NOT_")) {
            SetProgressText("Body v " + level->GetName());
            FSnapQT_PNT->AddEntriesOf(*level);
        } else {
            SetProgressText("Hledání linií v " + level->GetName());
            ExtractLines(*level, *lines, false);
        }
    }
    SetProgressText("chňapáci lezou na strom");
    FSnapQT = NewQTree("SNAP QT");
    FSnapQT->AddEntriesOf(*lines);
    // Handed over once both trees are filled, so the snap tool does not get one that is half
    // built.
    FSnapTool->FSnapQT = FSnapQT.Get();
    FSnapTool->FSnapQT_PNT = FSnapQT_PNT.Get();
}

void TRasterTransformer::SetText(const QString& text)
{
    if (window_)
        window_->StatusBar->setText(text);
}

// MapDone and RasDone are not both set here, because AddPairIfComplete clears the two as soon as
// the pair is complete. The order of the tests therefore does not matter.
QString TRasterTransformer::StatusText() const
{
    switch (FTransformerStatus.Status) {
    case rtsWaitForFile:
        return "Vyberte soubor rastru pro transformaci";
    case rtsPosition:
        return FTransformerStatus.MapDone   ? "Zkuste najít v rastru podobné místo jako na mapě"
               : FTransformerStatus.RasDone ? "Nalezněte nějaké pěkné místo na mapě pro Identický bod"
                          : "Vyberte shodná místa na mapě a v rastru  pro Identické body";
    case rtsIDPoint:
        return FTransformerStatus.MapDone   ? "Vytvořte odpovídající identický bod v rastru"
               : FTransformerStatus.RasDone ? "Vytvořte odpovídající identický bod na mapě"
                          : "Vytvořte identický bod na mapě nebo v rastru";
    case rtsTransformation:
        return "Probíhá transformace ... nehýbejte se, nedýchejte, žasněte";
    }
    return {};
}

void TRasterTransformer::UpdateControls()
{
    // The || binds before the ?:, so a drag in progress gives 2 in any status. It is set before
    // the window test because the field is published and has to be right without a window.
    FLocalCursor = FTransformerStatus.Status == rtsPosition || drag_ ? 2 : FTransformerStatus.Status == rtsIDPoint ? 1 : 0;
    if (!window_)
        return;
    window_->b_Hand->setChecked(FTransformerStatus.Status != rtsIDPoint);
    window_->b_Point->setChecked(FTransformerStatus.Status == rtsIDPoint);
    window_->b_Transform->setVisible(CanTransform());
    std::vector<bool> active;
    // PointLines walks the same table in the same order, which keeps each flag at the index of its
    // line.
    for (const TIDBod* point : GetTransformationTable()->Points())
        active.push_back(point->FActive);
    window_->FillList(PointLines(), active);
    SetText(StatusText());
}

// A file that cannot be read returns false before anything but the reader's limit has changed, so
// the former picture, its points and the status remain. A good one replaces the picture and drops
// the points, which belonged to the old scan.
bool TRasterTransformer::OpenFile(const QString& fileName)
{
    // Scans of a map sheet are larger than the readers allow by default.
    constexpr int kScanMegabytes = 4096;
    // The limit holds for the whole process; one that is already higher is left alone.
    if (QImageReader::allocationLimit() < kScanMegabytes)
        QImageReader::setAllocationLimit(kScanMegabytes);
    QImage picture(ResolvePath(fileName));
    if (picture.isNull())
        return false;
    // The former scan may have marks on the map. By the time the posted message is served the
    // points have been reset, so the map is redrawn without them.
    if (FReady)
        PostMsgToOwners(tm_ReView);
    // Exactly three bytes per pixel in the order red, green, blue: TransformTo reads the bits
    // directly and relies on this format.
    FPicture = picture.convertToFormat(QImage::Format_RGB888);
    FFileName = fileName;
    SetSetting("SourceDirectory", ExtractFilePath(fileName));
    if (window_)
        window_->setWindowTitle("Transformace souboru " + fileName);
    FReady = true;
    ResetPoints();
    FView.ShowAll(FPicture.size(), window_ ? window_->CanvasSize() : QSize(400, 300));
    FTransformerStatus.Status = rtsPosition;
    DrawRaster(true);
    UpdateControls();
    return true;
}

// Frees the transformation and with it the pairs, and drops a half taken pair as well. The pointer
// must be cleared, since GetTransformation creates a new object only when it is null.
void TRasterTransformer::ResetPoints()
{
    if (FTransformation)
        FTransformation->Free();
    FTransformation = nullptr;
    FTransformerStatus.MapDone = FTransformerStatus.RasDone = false;
}

void TRasterTransformer::SetDoOpen(bool open)
{
    if (!open)
        return;
    const QString folder = Setting("SourceDirectory", ExtractFilePath(SettingsFile()));
    const auto file = ChooseFileToOpen("Otevření rastru", "jpg|*.jpg", folder);
    // A picture that the reader refuses, such as a JPEG of 12 bits or one larger than memory allows, would
    // otherwise leave the tool as it was with no word.
    if (file && !OpenFile(*file)) {
        // The picture is read a second time because QImage gives no reason for a failure, while
        // the reader keeps its error.
        QImageReader reader(ResolvePath(*file));
        reader.read();
        ShowError("Rastr " + *file + " nelze načíst: " + ImageReadReason(reader));
    }
}

// Keeps the centre and changes the scale; any word other than ALL, IN and 1 zooms out. The two
// steps do not cancel out: scale 4 becomes 3 with IN and then 4.5 with OUT.
void TRasterTransformer::SetZoom(const QString& how)
{
    if (!FReady)
        return;
    const QSize window = window_ ? window_->CanvasSize() : QSize(400, 300);
    const QString what = how.toUpper();
    bool clear = true;
    if (what == "ALL")
        FView.ShowAll(FPicture.size(), window);
    else if (what == "IN")
        FView.ChangeProjection(FView.CenterX, FView.CenterY, FView.Scale * 0.75, window);
    else if (what == "1")
        FView.ChangeProjection(FView.CenterX, FView.CenterY, 1, window), clear = false;
    else
        FView.ChangeProjection(FView.CenterX, FView.CenterY, FView.Scale * 1.5, window);
    DrawRaster(clear);
}

// Ignored while there is no file and while a transformation runs, so points cannot be picked then.
// A half taken pair survives the switch, which lets the user pan between its two clicks.
void TRasterTransformer::SetWaitForCoords(bool wait)
{
    if (FTransformerStatus.Status != rtsPosition && FTransformerStatus.Status != rtsIDPoint)
        return;
    FTransformerStatus.Status = wait ? rtsIDPoint : rtsPosition;
    UpdateControls();
}

void TRasterTransformer::DrawRaster(bool clear)
{
    if (!window_)
        return;
    QImage& canvas = window_->canvas;
    if (canvas.size() != window_->CanvasSize() || canvas.isNull()) {
        canvas = QImage(window_->CanvasSize(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so it is painted black whatever the caller asked
        // for.
        clear = true;
    }
    QPainter painter(&canvas);
    if (clear)
        painter.fillRect(canvas.rect(), Qt::black);
    if (FReady) {
        const QPoint from = FView.ToScreen({0, 0});
        const QPoint to = FView.ToScreen({FPicture.width(), FPicture.height()});
        // A QRect made of two corners includes both: from 0 to 100 the right corner has to be 99
        // for a width of 100.
        painter.drawImage(QRect(from, to - QPoint(1, 1)), FPicture);
    }
    // DrawRasterMarks opens its own painter on this image, and an image takes one painter at a
    // time.
    painter.end();
    DrawRasterMarks(canvas);
    window_->Show(canvas);
}

void TRasterTransformer::DrawRasterMarks(QImage& canvas)
{
    QPainter painter(&canvas);
    // The arms are measured in screen pixels after the conversion, so a cross keeps its size at
    // any zoom.
    const auto mark = [&](QPoint raster, int number) {
        const QPoint at = FView.ToScreen(raster);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(at.x() - 10, at.y(), at.x() + 10, at.y());
        painter.drawLine(at.x(), at.y() - 10, at.x(), at.y() + 10);
        painter.setPen(Qt::red);
        painter.setFont(QFont("Arial", 20));
        painter.drawText(at + QPoint(5, 0), QString::number(number));
    };
    TTransformationTable& table = *GetTransformationTable();
    // The half taken point already shows the number that its pair will get, one past the present
    // count.
    if (FTransformerStatus.RasDone)
        mark({FTransformerStatus.RasX, FTransformerStatus.RasY}, table.Count() + 1);
    for (const TIDBod* point : table.Points()) {
        // A point that is switched off loses its mark but keeps its number, so the others are not
        // renumbered.
        if (point->FActive)
            mark({Round(point->FzX), Round(point->FzY)}, point->FCislo);
    }
}

void TRasterTransformer::DrawMapMarks()
{
    TDevice* device = GetDevice();
    if (!device || !device->GetPen() || FTransformerStatus.Status == rtsWaitForFile)
        return;
    const TPageProjection& projection = *device->GetProjection();
    const auto mark = [&](double x, double y, int number) {
        const TPoint at = projection.GetPagePoint(x, y);
        *device->GetPen() = {clBlack, 1, TPenStyle::psSolid, TPenMode::pmCopy};
        device->MoveToDevice(at.x() - 10, at.y());
        device->LineToDevice(at.x() + 11, at.y());
        device->MoveToDevice(at.x(), at.y() - 10);
        device->LineToDevice(at.x(), at.y() + 11);
        TFont font;
        font.Name = "Arial";
        font.SetSize(20);
        font.Color = clRed;
        device->SetFont(font);
        device->SetTextColor(clRed);
        device->TextOutDevice(at.x() + 5, at.y(), QString::number(number));
    };
    TTransformationTable& table = *GetTransformationTable();
    if (FTransformerStatus.MapDone)
        mark(FTransformerStatus.MapX, FTransformerStatus.MapY, table.Count() + 1);
    for (const TIDBod* point : table.Points()) {
        if (point->FActive)
            mark(point->FcX, point->FcY, point->FCislo);
    }
    // Asks for a repaint and not for tm_ReView: that message leads back here through On_tm_Review
    // and would go round without end.
    PostMsgToOwners(tm_RePaint);
}

void TRasterTransformer::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    Inherited::On_tm_Review(message, handled);
    // Drawn after the inherited handling, so that the marks come on top of what it has drawn.
    DrawMapMarks();
}

void TRasterTransformer::On_tm_Resize(TZarnoMessage& /*message*/, bool& handled)
{
    handled = true;
    if (!FReady || !window_)
        return;
    // Centre and scale stay; the offsets are computed anew for the new window size, so the same
    // raster point remains in the middle.
    FView.ChangeProjection(FView.CenterX, FView.CenterY, FView.Scale, window_->CanvasSize());
    DrawRaster(true);
}

void TRasterTransformer::HandleMessage(TZarnoMessage& message, bool& handled)
{
    Inherited::HandleMessage(message, handled);
}

// The first click counts: until the map half arrives, another click in the scan is refused with a
// message and does not move the point.
void TRasterTransformer::TakeRasterPoint(QPoint raster)
{
    if (FTransformerStatus.RasDone)
        return SetText("Na MAPĚ ! Ne v rastru proboha!");
    FTransformerStatus.RasX = raster.x();
    FTransformerStatus.RasY = raster.y();
    FTransformerStatus.RasDone = true;
    AddPairIfComplete();
}

// The counterpart for the map, with snapping. Snapping to lines counts only together with their
// points or their bodies. When the snap tool finds nothing near, the clicked position stands.
void TRasterTransformer::TakeMapPoint(TDoubleCoord point)
{
    if (FTransformerStatus.MapDone)
        return SetText("Na RASTRU ! to je to nad tímhle textem!");
    FTransformerStatus.MapX = point.X;
    FTransformerStatus.MapY = point.Y;
    if (FSnapTool && (FSnapTool->FSnapToGrid || FSnapTool->FSnapToPoint ||
                      (FSnapTool->FSnapToLine && (FSnapTool->FSnapToLinePoint || FSnapTool->FSnapToLineBody)))) {
        FSnapTool->FX = point.X;
        FSnapTool->FY = point.Y;
        FSnapTool->DoIt();
        if (FSnapTool->FSnapped) {
            FTransformerStatus.MapX = FSnapTool->FSnapX;
            FTransformerStatus.MapY = FSnapTool->FSnapY;
        }
    }
    FTransformerStatus.MapDone = true;
    AddPairIfComplete();
}

// Called after either half. With one half it just redraws, so that the waiting point is seen; with
// both it adds the row and clears the halves for the next pair.
void TRasterTransformer::AddPairIfComplete()
{
    if (FTransformerStatus.MapDone && FTransformerStatus.RasDone) {
        TTransformationTable& table = *GetTransformationTable();
        auto* point = table.Add<TIDBod>();
        // Counted after the row was added, so the first pair gets number 1.
        point->FCislo = table.Count();
        // The c fields take the map side and the z fields the scan side. TransformTo counts on
        // this direction: TransformXY from scan to map, InvTransformXY back.
        point->FcX = FTransformerStatus.MapX;
        point->FcY = FTransformerStatus.MapY;
        point->FzX = FTransformerStatus.RasX;
        point->FzY = FTransformerStatus.RasY;
        FTransformerStatus.MapDone = FTransformerStatus.RasDone = false;
        // The fourth active pair is the first to trigger a fit; with three or fewer the key is
        // left as it is.
        if (table.GetActivePointsCount() > 3)
            Refit();
    }
    DrawRaster(false);
    UpdateControls();
    PostMsgToOwners(tm_ReView);
}

// The differences are measured against the key, so they come after it. PointLines shows them as dx
// and dy.
void TRasterTransformer::Refit()
{
    TTransformation_Afinni2D& transformation = *GetTransformation();
    transformation.Initialize();
    transformation.EvaluateDifferences();
}

// The number of points alone is not enough: four points on one line do not give a usable key, so
// the fit must have succeeded as well.
bool TRasterTransformer::CanTransform()
{
    return GetTransformationTable()->GetActivePointsCount() > 3 && GetTransformation()->GetKlicVypocten();
}

// Point 2 with differences 0.5 and -0.25 reads "2.  dx:+0.500  dy:-0.250" after eight blanks.
QStringList TRasterTransformer::PointLines()
{
    QStringList lines;
    for (const TIDBod* point : GetTransformationTable()->Points())
        lines << QString(8, ' ') + QString::number(point->FCislo) + ".  dx:" + Signed(point->FOdchX) + "  dy:" +
                     Signed(point->FOdchY);
    return lines;
}

// The value is ignored; the call switches the point of the current row over. UpdateControls then
// fills the list from the table, which brings the boxes and the points back in step. With no
// window the row is -1, for which the table is counted on to give no point.
void TRasterTransformer::SetIDPointCheck(bool /*check*/)
{
    const int row = window_ ? window_->lb->currentRow() : -1;
    TIDBod* point = GetTransformationTable()->GetIDBod(row);
    if (!point)
        return;
    point->FActive = !point->FActive;
    Refit();
    UpdateControls();
    DrawRaster(true);
    PostMsgToOwners(tm_ReView);
    // Lets the posted redraw of the map happen now, so that the marks drawn next are not wiped by
    // it.
    LetMessagesRun();
    DrawMapMarks();
}

void TRasterTransformer::On_tm_MouseUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = true;
    if (event.Button == TMouseButton::mbRight) {
        if (window_)
            window_->show(), window_->raise();
        return;
    }
    if (FTransformerStatus.Status != rtsIDPoint)
        return;
    // A scan event carries canvas pixels and goes through the view, a map event goes through the
    // device's projection. Mixing them up would store coordinates of the wrong system.
    if (event.FSender == this)
        TakeRasterPoint(FView.ToRaster({event.X, event.Y}));
    else if (GetDevice())
        TakeMapPoint(GetDevice()->GetProjection()->GetModelPoint(event.X, event.Y));
}

// Shows where a map click would snap by a dashed line from the cursor to the snapped point. The
// line is drawn with an XOR pen, so drawing it a second time at the same place removes it.
void TRasterTransformer::On_tm_MouseMove(TZarnoMouseEvent& event, bool& handled)
{
    handled = event.FSender == this;
    if (event.FSender == this || FTransformerStatus.Status != rtsIDPoint || FTransformerStatus.MapDone || !GetDevice() || !FSnapTool)
        return;
    if (!(FSnapTool->FSnapToGrid || FSnapTool->FSnapToPoint ||
          (FSnapTool->FSnapToLine && (FSnapTool->FSnapToLinePoint || FSnapTool->FSnapToLineBody))))
        return;
    TDevice& device = *GetDevice();
    const auto indicator = [&] {
        // Zero in both coordinates stands for no snap, and then there is nothing to draw or to
        // remove.
        if (FSnap_X == 0 && FSnap_Y == 0)
            return;
        if (UseXorPen(&device, clSilver, 3, TPenStyle::psDash)) {
            device.MoveTo(FActX, FActY);
            device.LineTo(FSnap_X, FSnap_Y);
        }
    };
    // Removes the former line, and so must run while FActX, FActY and the snap point still hold
    // the old values. The call after the update draws the new one.
    indicator();
    const TDoubleCoord at = device.GetProjection()->GetModelPoint(event.X, event.Y);
    FActX = at.X;
    FActY = at.Y;
    FSnapTool->FX = at.X;
    FSnapTool->FY = at.Y;
    FSnapTool->DoIt();
    FSnap_X = FSnapTool->FSnapped ? FSnapTool->FSnapX : 0;
    FSnap_Y = FSnapTool->FSnapped ? FSnapTool->FSnapY : 0;
    indicator();
    PostMsgToOwners(tm_RePaint);
}

void TRasterTransformer::On_tm_MouseWheelUp(TZarnoMouseEvent& event, bool& handled)
{
    handled = event.FSender == this;
    if (handled)
        SetZoom("IN");
}

void TRasterTransformer::On_tm_MouseWheelDown(TZarnoMouseEvent& event, bool& handled)
{
    handled = event.FSender == this;
    if (handled)
        SetZoom("OUT");
}

// The first call of a drag just records the start. Later calls compute the centre from that start
// and not from the previous step, so rounding does not add up. At scale 2 a drag of 30 pixels to
// the right moves the centre 60 raster pixels to the left, and the picture follows the mouse.
void TRasterTransformer::On_tm_DragOver(TZarnoMouseEvent& event, bool& handled)
{
    handled = event.FSender == this;
    if (!handled || !FReady)
        return;
    if (!drag_) {
        drag_ = TDragRecord{event.X, event.Y, FView.CenterX, FView.CenterY};
        return;
    }
    FView.ChangeProjection(drag_->CenterX + Round((drag_->StartX - event.X) * FView.Scale),
                           drag_->CenterY + Round((drag_->StartY - event.Y) * FView.Scale),
                           FView.Scale, window_ ? window_->CanvasSize() : QSize(400, 300));
    DrawRaster(true);
}

void TRasterTransformer::On_tm_DragEnd(TZarnoMouseEvent& event, bool& handled)
{
    handled = event.FSender == this;
    // A record left behind would make the next drag go on from the old start, and the view would
    // jump.
    drag_.reset();
}

void TRasterTransformer::SetDoTransform(bool /*transform*/)
{
    if (!FReady)
        return;
    const QString folder = Setting("SaveDirectory", ExtractFilePath(FFileName));
    // Offers the scan's own name with another extension, "sheet.jpg" as "sheet.tif", in the folder
    // of the last save, or beside the scan if none is stored.
    const auto file = ChooseFileToSave("Zápis rastru", "tiff|*.tif", JoinPath(folder, ChangeFileExt(ExtractFileName(FFileName), ".tif")), "tif");
    if (!file)
        return;
    SetSetting("SaveDirectory", ExtractFilePath(*file));
    TransformTo(*file);
}

// Maps the scan's four corners forward to find the area to cover, then goes over the output pixels
// and maps each back into the scan. Going backward leaves no holes, which forward mapping would
// where the scan is stretched or turned.
void TRasterTransformer::TransformTo(const QString& fileName)
{
    // The key is fitted to the table as it stands, which a script may have filled; one that failed to fit would
    // write nonsense.
    if (FReady)
        Refit();
    if (!FReady || !CanTransform())
        return SetText("Transformace není spočtena: je třeba alespoň 4 aktivních bodů mimo jednu přímku");
    const TRasterTransformerStatus before = FTransformerStatus.Status;
    // Messages are served while the strips are computed. This status makes On_tm_MouseUp and
    // SetWaitForCoords ignore clicks and switches that arrive in between.
    FTransformerStatus.Status = rtsTransformation;
    SetText(StatusText());
    TTransformation_Afinni2D& transformation = *GetTransformation();

    const double width = FPicture.width(), height = FPicture.height();
    std::array<TDoubleCoord, 4> corners;
    // The first two are the ends of the bottom edge, since rows count downwards; the pixel size
    // below is taken from them, so their order matters.
    const std::array<TDoubleCoord, 4> source = {TDoubleCoord{0, height}, {width, height}, {width, 0}, {0, 0}};
    TDoubleRect box = TDoubleRect::Empty();
    for (int i = 0; i < 4; ++i) {
        transformation.TransformXY(source[i].X, source[i].Y, corners[i].X, corners[i].Y);
        box.Include(corners[i]);
    }
    // Map length of the bottom edge per scan pixel: an edge of 4000 pixels that spans 2000 map
    // units gives 0.5. The same size is used in both directions.
    const double pixel = std::hypot(corners[1].X - corners[0].X, corners[1].Y - corners[0].Y) / width;

    try {
        const Owned<TKavRaster_Device> device = New<TKavRaster_Device>();
        device->FRAS_FileName = fileName;
        device->CoverModelRect(box, pixel, pixel);
        device->FRAS_TYP = 5;
        device->FMaxBlack = 239;
        device->FMaxBlackForAll = false;
        device->FRAS_Compress = 4;
        if (GetDevice())
            device->FOldProjection = GetDevice()->GetProjection();
        device->Reset();

        QImage output(device->FRAS_Width, device->FRAS_Height, QImage::Format_RGB32);
        // The area is an upright box round the corners, so a turned scan does not fill it; pixels
        // that meet no part of the scan stay white.
        output.fill(Qt::white);
        const TPageProjection& projection = *device->GetProjection();
        if (window_)
            window_->Gauge->setRange(0, std::max(output.width() - 1, 0));
        // Column by column, as the gauge counts, but in strips of 64 columns taken row by row: a column alone
        // would meet a new line of memory, and mostly a new page, at every pixel of both pictures.
        constexpr int kStrip = 64;
        const int sourceWidth = FPicture.width(), sourceHeight = FPicture.height();
        const uchar* const sourceBits = FPicture.constBits();
        // QImage pads its lines to four bytes: 5 pixels take 15 bytes but the line has 16. Rows
        // must be stepped by this value and not by three times the width.
        const qsizetype sourceLine = FPicture.bytesPerLine();
        for (int first = 0; first < output.width(); first += kStrip) {
            // The last strip may be narrower: a width of 150 gives strips from 0, 64 and 128, the
            // last ending at 150.
            const int end = std::min(first + kStrip, output.width());
            for (int j = 0; j < output.height(); ++j) {
                // Valid because the output is Format_RGB32, whose pixels are QRgb values.
                auto* const line = reinterpret_cast<QRgb*>(output.scanLine(j));
                for (int i = first; i < end; ++i) {
                    const TDoubleCoord model = projection.GetModelPoint(i, j);
                    double x = 0, y = 0;
                    transformation.InvTransformXY(model.X, model.Y, x, y);
                    const int column = Round(x), row = Round(y);
                    // Takes the nearest source pixel without blending. The test follows the
                    // rounding, so -0.4 still belongs to column 0 while -0.6 falls outside and
                    // leaves the pixel white.
                    if (column >= 0 && column < sourceWidth && row >= 0 && row < sourceHeight) {
                        const uchar* pixelBytes = sourceBits + row * sourceLine + 3 * column;
                        line[i] = qRgb(pixelBytes[0], pixelBytes[1], pixelBytes[2]);
                    }
                }
            }
            // The strip begins at a column that the gauge shows.
            if (window_) {
                window_->Gauge->setValue(first);
                // Lets the gauge repaint; once per strip is often enough for that and costs little
                // beside the pixels.
                LetMessagesRun();
            }
        }
        device->DrawDevice(0, 0, output);
        device->Close();
    } catch (const Error& error) {
        PostProtocolLine(error.Text());
        // The raster's writing names the planner's file and says why.
        ShowError(error.Text());
        ReportUnwritten();
        // The pairs are the user's work: they stay, to be written to another file.
        FTransformerStatus.Status = before;
        UpdateControls();
        return;
    }

    // Reached only after a successful write. With FReady cleared, DrawRaster leaves the canvas
    // black and leaving the tool asks nothing.
    FReady = false;
    ResetPoints();
    FPicture = {};
    PostMsgToOwners(tm_ReView);
    FTransformerStatus.Status = rtsWaitForFile;
    DrawRaster(true);
    UpdateControls();
    // The redraw posted above is served here, when the status is already rtsWaitForFile, so
    // DrawMapMarks draws nothing and the marks vanish from the map.
    LetMessagesRun();
}

} // namespace kib
