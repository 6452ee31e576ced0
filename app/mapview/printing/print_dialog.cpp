/*
 * Runs a print in two phases over one form: a modal choice of settings with a preview, then a
 * window that follows the print. The form's handlers post messages to the tool, which changes the
 * TPrintPages, recomputes the preview's rectangle and posts tm_ReView for a new drawing. DoIt
 * leaves the sheets as the tool's output for the caller to draw, or no output when the user
 * cancels. From StartProgress on, closing the form either gives up a running print or ends form
 * and tool together. The print device and FMultiPage must be set before SetInput, which needs the
 * sheets.
 */
#include "app/mapview/printing/print_dialog.h"

#include "app/mapview/interprets/default_script.h"
#include "app/mapview/layout/desktop.h"
#include "app/mapview/printing/print_pages.h"
#include "app/mapview/window/map_image.h"
#include "app/shell/main_tool/old_main_tool.h"
#include "draw/device/bitmap_device.h"
#include "draw/device/print_device.h"
#include "draw/interpret/interpret_script.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/message.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/world.h"
#include "platform/canvas/printer.h"
#include "platform/core/date_time.h"
#include "platform/core/ini_file.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/widgets/modal.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kib {
namespace {

constexpr char kSection[] = "PRINT";
constexpr char kRasterKey[] = "RasterizeLinesByZarno";
constexpr double kFrameWidth = 0.002;
constexpr int kTimerMs = 500;

// Empty when the world's main tool is not a TOldMainTool; the two functions below take that as
// having nowhere to keep the setting.
QString IniFileName()
{
    auto* mainTool = As<TOldMainTool>(WorldOfOrScoped(nullptr).GetMainTool());
    return mainTool ? mainTool->GetIniFileName() : QString();
}

QPushButton* Toggle(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCheckable(true);
    return button;
}

// Returns the widget in its own type, so that a member is created and named in one expression of
// the initializer list.
template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

bool ReadRasterizeLines()
{
    const QString file = IniFileName();
    return !file.isEmpty() && IniFile(file).ReadBool(kSection, kRasterKey, false);
}

void WriteRasterizeLines(bool on)
{
    const QString file = IniFileName();
    if (file.isEmpty())
        return;
    try {
        // A failed write is shown and goes no further, so on_tm_RasterLines still applies the
        // choice to the current print.
        IniFile(file).WriteBool(kSection, kRasterKey, on);
    } catch (const std::exception& error) {
        ShowError(error.what());
    }
}

// The form.

TPrnDlg::TPrnDlg()
    : ed_Scale(Named(new QLineEdit("1"), "ed_Scale")),
      ed_Overlap(Named(new QLineEdit("0"), "ed_Overlap")),
      b_FitToPage(Named(Toggle("Zarovnat na stránku", this), "b_FitToPage")),
      b_CutMark(Named(Toggle("Značky pro ořez", this), "b_CutMark")),
      b_CenterPage(Named(Toggle("Vycentrovat v rámci stránky (stránek)", this), "b_CenterPage")),
      b_RasterLines(Named(Toggle("Rastrovat linie prostředky Zarnou ", this), "b_RasterLines")),
      Image(Named(new MapImage, "Image")),
      g_Pages(Named(new QGroupBox, "g_Pages")),
      r_AllPages(Named(new QRadioButton("Všechno"), "r_AllPages")),
      r_Pages(Named(new QRadioButton("Pouze stránky:"), "r_Pages")),
      ed_Pages(Named(new QLineEdit, "ed_Pages")),
      lbStart(Named(new QLabel, "lbStart")),
      lbTime(Named(new QLabel, "lbTime")),
      OKBtn(Named(new QPushButton("Tisk"), "OKBtn")),
      CancelBtn(Named(new QPushButton("Storno"), "CancelBtn")),
      HelpBtn(Named(new QPushButton("&Nápověda"), "HelpBtn")),
      Timer(new QTimer(this))
{
    setWindowTitle("Tiskový dialog");
    resize(640, 480);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel("Měřítko 1 : "), 0, 0);
    settings->addWidget(ed_Scale, 0, 1);
    settings->addWidget(new QLabel("Přesah v mm:"), 1, 0);
    settings->addWidget(ed_Overlap, 1, 1);
    // rowCount() is the next free row: the toggles take rows 2 to 5, the page choice row 6,
    // "Start:" row 7. Adding that label raises the count to 8, hence the - 1 that puts lbStart
    // beside it.
    for (QPushButton* toggle : {b_FitToPage, b_CutMark, b_CenterPage, b_RasterLines})
        settings->addWidget(toggle, settings->rowCount(), 0, 1, 2);
    r_AllPages->setChecked(true);
    auto* pages = new QVBoxLayout(g_Pages);
    pages->addWidget(r_AllPages);
    pages->addWidget(r_Pages);
    pages->addWidget(ed_Pages);
    settings->addWidget(g_Pages, settings->rowCount(), 0, 1, 2);
    settings->addWidget(new QLabel("Start:"), settings->rowCount(), 0);
    settings->addWidget(lbStart, settings->rowCount() - 1, 1);
    settings->addWidget(lbTime, settings->rowCount(), 1);
    // The empty row below takes the spare height and keeps the settings together at the top.
    settings->setRowStretch(settings->rowCount(), 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(button);

    auto* body = new QHBoxLayout;
    body->addLayout(settings);
    Image->setMinimumSize(300, 300);
    body->addWidget(Image, 1);
    // Made on the dialog itself, this layout turns the widgets of the nested layouts into the
    // dialog's children, so they are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(ed_Scale, &QLineEdit::editingFinished, this, [this] { ScaleLeft(); });
    connect(ed_Overlap, &QLineEdit::editingFinished, this, [this] { OverlapLeft(); });
    // The signal is clicked, not toggled: setChecked from the tool does not emit it, so the tool's
    // own changes to a button never come back as messages. Releasing this button leaves the scale
    // as it is.
    connect(b_FitToPage, &QPushButton::clicked, this, [this] {
        if (b_FitToPage->isChecked())
            Post(tm_FitToPage);
    });
    connect(b_CenterPage, &QPushButton::clicked, this, [this] { Post(tm_CenterPage); });
    connect(b_RasterLines, &QPushButton::clicked, this, [this] { Post(tm_RasterLines); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // Accepting ends the modal phase in DoIt; the settings are locked before that, as the
        // print is about to use them.
        EnableControls(false);
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        Timer->stop();
        // Before the print this only ends the modal phase with a refusal. During it the decision
        // lies with closeEvent, and GiveUp starts the timer again if the window still has to wait.
        if (TheEnd)
            close();
        else
            QDialog::reject();
    });
    connect(HelpBtn, &QPushButton::clicked, this, [this] {
        if (TTool* tool = tool_)
            tool->PostTextMsg(tm_Help, "ctx_PrintDialog");
    });
    connect(Timer, &QTimer::timeout, this, [this] { Tick(); });
    Image->OnResize = [this] {
        // The bitmap takes its new size first, for the drawing asked for next goes into it.
        Image->FitBitmap();
        Post(tm_ReView);
    };
}

TPrintDialogTool* TPrnDlg::Tool() const
{
    return As<TPrintDialogTool>(tool_.Get());
}

// Null cuts the form off from its tool: Post and the help button then do nothing.
void TPrnDlg::SetTool(TPrintDialogTool* tool)
{
    tool_ = tool;
    Image->SetTool(tool);
}

void TPrnDlg::Post(int code) const
{
    if (TTool* tool = tool_)
        tool->PostMsg(code, tool);
}

// Text that is no number keeps the focus and posts nothing, so the sheets stay at their last
// scale. The tool converts the text without a test of its own. A number not above 0 passes here
// and becomes 1 in TPrintPages::SetScale.
void TPrnDlg::ScaleLeft()
{
    if (!StringIsFloat(ed_Scale->text().trimmed())) {
        ed_Scale->setFocus();
        return;
    }
    Post(tm_PrintScaleChanged);
}

// Whole millimetres only: "3" is posted, while "2.5" or an empty field returns the focus and
// changes nothing.
void TPrnDlg::OverlapLeft()
{
    bool whole = false;
    ed_Overlap->text().trimmed().toInt(&whole);
    if (!whole) {
        ed_Overlap->setFocus();
        return;
    }
    Post(tm_PrintOverlapChanged);
}

// CancelBtn is left out on purpose of this list: it has to stay usable while the print runs, for
// it is the way to give the print up.
void TPrnDlg::EnableControls(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{OKBtn, b_FitToPage, b_CutMark, b_CenterPage,
                                                           b_RasterLines, ed_Scale, ed_Overlap})
        control->setEnabled(enabled);
}

// The flag also suppresses the closing message about the finished print in closeEvent.
void TPrnDlg::SetSilentMode(bool silent)
{
    FSilentMode = silent;
    EnableControls(!silent);
}

// No value and an empty list differ: the first means all pages, the second none. Items that are
// not whole numbers are skipped, so "2, 5,x" gives 2 and 5, and "3-5" gives nothing.
std::optional<std::vector<int>> TPrnDlg::SelectedPages() const
{
    if (!r_Pages->isChecked())
        return std::nullopt;
    std::vector<int> numbers;
    for (const QString& item : ed_Pages->text().split(',')) {
        bool whole = false;
        const int number = item.trimmed().toInt(&whole);
        if (whole)
            numbers.push_back(number);
    }
    return numbers;
}

void TPrnDlg::StartProgress()
{
    // Set before the window shows, since from here on closing it concerns the print and not the
    // settings. Nothing sets it back.
    TheEnd = true;
    EnableControls(false);
    show();
    Timer->start(kTimerMs);
}

// From now on Tick keeps the clock running and closing the window no longer gives the print up,
// even though the local printer has finished its part.
void TPrnDlg::AwaitJob()
{
    awaitingJob_ = true;
}

void TPrnDlg::JobEnded(bool printed)
{
    awaitingJob_ = false;
    // Stored before close(), because closeEvent reads it to decide whether to announce the print
    // as done.
    jobEnd_ = printed;
    Timer->stop();
    close();
}

// Runs every kTimerMs: shows the time since Start while the print or the server's job goes on,
// otherwise closes the window. For a print given up the window is already hidden, and this close
// is what finally ends it.
void TPrnDlg::Tick()
{
    // A job handed to the print server is its own: the printer may meanwhile run another.
    if (awaitingJob_ || (!Ended() && Printer().Printing())) {
        lbTime->setText(TimeToStr(Now() - Start));
        return;
    }
    Timer->stop();
    close();
}

void TPrnDlg::GiveUp()
{
    // The window goes at once, and ends once the print has.
    hide();
    Timer->start(kTimerMs);
    // Closing again while the print winds down must not call OnGiveUp twice. The flag stays set,
    // and the print reads it through PrintGivenUp after each page.
    if (std::exchange(givenUp_, true))
        return;
    if (OnGiveUp)
        OnGiveUp();
}

void TPrnDlg::closeEvent(QCloseEvent* event)
{
    // Closed while the print runs: the planner gives the print up, and nothing of it is to reach the paper.
    if (TheEnd && !awaitingJob_ && !Ended() && Printer().Printing()) {
        GiveUp();
        // Refusing the event keeps the form and the tool alive, for the code that draws the pages
        // still uses both. Tick closes again once the printer has stopped.
        event->ignore();
        return;
    }
    Timer->stop();
    if (TheEnd && (awaitingJob_ || Ended() || !Printer().Printing())) {
        // A print into a file ends on that file, not on a printer.
        const TPrintDialogTool* tool = Tool();
        const QString target = tool && !tool->FFileName.isEmpty() ? tool->FFileName : Printer().GetPrinter().name;
        // A print that failed, or that waits in a stopped queue, has been told as such; so is a job on paper
        // that did not print, or that is still in the queue. Closed while the server has the job, the print
        // tells its end only if it does not print.
        const bool printed = Ended() ? *jobEnd_ : !awaitingJob_ && Printer().Delivered();
        awaitingJob_ = false;
        if (!FSilentMode && printed)
            ShowMessage(DateTimeToStr(Now()) + "\r\r" + "Ukončen tisk na \"" + target + "\"\r\rTrvání: " +
                        TimeToStr(Now() - Start));
        // The window ends after this event, and the tool with it.
        if (TPrintDialogTool* tool = Tool())
            tool->FormClosed();
    }
    event->accept();
}

// Esc arrives here as well, so during the print it acts like closing the window. closeEvent does
// not pass on to QDialog::closeEvent, which would call reject() again.
void TPrnDlg::reject()
{
    Timer->stop();
    if (TheEnd)
        close();
    else
        QDialog::reject();
}

// The tool.

KIB_PUBLISH(TPrintDialogTool, "T_prndlg")
{
    p.Property("PrintDevice", &Self::GetPrintDevice, &Self::SetPrintDevice).NotStored().Public();
    p.Property("Visible", &Self::GetVisible, &Self::SetVisible).NotStored().Public();
    p.Computed("PrintPages", &Self::GetPrintPages).Public();
    p.Property("Scale", &Self::GetScale, &Self::SetScale).NotStored().Public();
    p.Computed("Desktop", &Self::GetDesktop).Public();
    p.Command("StartTime", &Self::PutStartTime).Public();
    p.Command("PageNo", &Self::PutPageNo).Public();
    p.Field("MultiPage", &Self::FMultiPage).NotStored().Public();
    p.Field("SilentMode", &Self::FSilentMode).NotStored().Public();
    p.Field("FileName", &Self::FFileName).NotStored().Public();
}

// The order matters: the bitmap is attached to the form's Image and the preview device, and the
// last step needs both the device and the interpret. An override of one step has to leave behind
// what the later ones use.
void TPrintDialogTool::Create()
{
    Inherited::Create();
    MakeDialogForm();
    MakePreviewDevice();
    AttachPreviewBitmap();
    MakePreviewInterpret();
    AttachInterpretDevice();
}

void TPrintDialogTool::MakeDialogForm()
{
    // The form has no parent and form_ does not own it; FreeForm is what disposes of it.
    form_ = new TPrnDlg;
    form_->SetTool(this);
}

void TPrintDialogTool::MakePreviewDevice()
{
    auto device = New<TImageCanvasDevice>();
    FPreviewDevice = device.Get();
    // The tool holds the device through KeepAlive; FPreviewDevice only refers to it.
    KeepAlive(std::move(device));
}

void TPrintDialogTool::AttachPreviewBitmap()
{
    form_->Image->Attach(*FPreviewDevice);
}

void TPrintDialogTool::MakePreviewInterpret()
{
    const auto creator = New<TUniversalKavonScriptCreator>();
    creator->DoIt();
    auto interpret = New<TUniversalInterpret>();
    interpret->SetScript(As<TInterpretScript>(creator->TakeOutput().Release()));
    FPreviewInterpret = interpret.Get();
    SetInterpret(interpret.Release());
}

// The tool and its interpret share the one device whose bitmap the form shows.
void TPrintDialogTool::AttachInterpretDevice()
{
    SetDevice(FPreviewDevice);
    FPreviewInterpret->SetDevice(FPreviewDevice);
}

void TPrintDialogTool::Destroy()
{
    FreeForm();
    ClearPreview();
    Inherited::Destroy();
}

void TPrintDialogTool::FreeForm()
{
    // Later, for the form may be in one of its own handlers.
    if (TPrnDlg* form = form_.data()) {
        // Cleared at once, though the form lives until the event loop deletes it: the tool's
        // handlers test form_ and so leave a form on its way out alone. Stopping the timer keeps a
        // late tick from closing it again.
        form_ = nullptr;
        form->Timer->stop();
        form->SetTool(nullptr);
        form->hide();
        form->deleteLater();
    }
}

// The form is let go first, so Destroy finds none. Free() ends the tool, and nothing may touch its
// members afterwards.
void TPrintDialogTool::FormClosed()
{
    FreeForm();
    Free();
}

void TPrintDialogTool::ClearPreview()
{
    SetOutput(nullptr);
    // GetInput() is the preview desktop made in SetInput, not the desktop to be printed; that one
    // is held in FDesktop and is not freed here.
    if (TElement* preview = GetInput()) {
        SetInput(nullptr);
        kib::Free(preview);
    }
}

// The device and FMultiPage are copied only when the sheets are created; setting them on the tool
// later does not reach the sheets. Even reading the scale creates them, through GetScale.
TPrintPages* TPrintDialogTool::GetPrintPages()
{
    if (!FPrintPages) {
        auto pages = New<TPrintPages>();
        pages->SetPrintDevice(FPrintDevice);
        pages->FMultiPage = FMultiPage;
        FPrintPages = pages.Get();
        KeepAlive(std::move(pages));
    }
    return FPrintPages;
}

TDesktop* TPrintDialogTool::GetDesktop() const
{
    return As<TDesktop>(FDesktop.Get());
}

double TPrintDialogTool::GetScale()
{
    return GetPrintPages()->GetScale();
}

void TPrintDialogTool::SetScale(double scale)
{
    GetPrintPages()->SetScale(scale);
}

// Wraps the given desktop instead of taking it as the input: the sheets and a red frame of the
// desktop's size go into a new preview desktop. Anything but a desktop leaves the tool unchanged.
void TPrintDialogTool::SetInput(TElement* input)
{
    auto* desktop = As<TDesktop>(input);
    if (!desktop)
        return;
    FDesktop = desktop;
    auto preview = New<TDesktop>();
    preview->SetName("Náhled tisku");
    TPrintPages& pages = *GetPrintPages();
    pages.SetDesktop(desktop);
    preview->AddElement(&pages);
    auto frame = New<TDrawRectangle>();
    frame->SetByDoubleRect(desktop->GetDoubleRect());
    frame->FPenColor = clRed;
    frame->FPenWidth = kFrameWidth;
    // Without a fill, the frame leaves the sheets inside it visible.
    frame->FBrushStyle = TBrushStyle::bsClear;
    FFrame = frame.Get();
    preview->AddElement(frame.Release());
    SetOutput(&pages);
    // The inherited method is called directly, as this one would take the preview for another
    // desktop to be printed and wrap it again.
    Inherited::SetInput(preview.Release());
    RecomputePreview();
}

// UpdateRect only widens the rectangle, so it is reset first; otherwise a smaller layout would
// keep the extent of the larger one before it. Needed after each change of the sheets, since the
// drawing is fitted to this rectangle.
void TPrintDialogTool::RecomputePreview()
{
    auto* preview = As<TDesktop>(GetInput());
    if (!preview)
        return;
    preview->GetRect()->Reset();
    preview->UpdateRect(FPrintPages);
    if (FFrame)
        preview->UpdateRect(FFrame);
}

bool TPrintDialogTool::GetVisible() const
{
    return form_ && form_->isVisible();
}

void TPrintDialogTool::SetVisible(bool visible)
{
    if (!form_)
        return;
    form_->setVisible(visible);
    if (FPreviewDevice)
        FPreviewDevice->SetupPage();
}

void TPrintDialogTool::PutStartTime(double time)
{
    if (!form_)
        return;
    form_->Start = time;
    form_->lbStart->setText(TimeToStr(time));
}

void TPrintDialogTool::PutPageNo(const QString& text)
{
    if (form_)
        form_->setWindowTitle(text);
}

void TPrintDialogTool::ApplyRasterLines(bool on)
{
    if (auto* printer = As<TPrintDevice>(FPrintDevice.Get()))
        printer->FRasterizeLinesByZarno = on;
}

void TPrintDialogTool::DoIt()
{
    if (!GetInput() || !form_)
        return;
    const bool raster = ReadRasterizeLines();
    // setChecked sends no click, so the stored choice is applied to the device separately on the
    // next line.
    form_->b_RasterLines->setChecked(raster);
    ApplyRasterLines(raster);
    form_->b_CenterPage->setChecked(true);
    // Centring is switched on at the start of each run, which may move the sheets; hence the new
    // rectangle.
    GetPrintPages()->SetCentering(true);
    RecomputePreview();
    form_->g_Pages->setVisible(FMultiPage);
    form_->SetSilentMode(FSilentMode);
    const QString file = ExtractFileName(FFileName);
    form_->setWindowTitle("Příprava tisku: " + file);
    if (!FSilentMode) {
        // Posted before the modal loop starts, so that the loop can deliver it and the first
        // preview appears.
        PostMsg(tm_ReView, this);
        if (RunModal(*form_) != QDialog::Accepted) {
            // With the output cleared, the caller finds no sheets and aborts its print.
            FreeForm();
            ClearPreview();
            return;
        }
    }
    form_->setWindowTitle("Tisk: " + file);
    // Returns at once. The caller draws the pages after DoIt, with this window open beside it.
    form_->StartProgress();
    PostMsg(tm_ReView, this);
}

// The inherited class goes first, and a message that it has handled does not reach the cases
// below.
void TPrintDialogTool::HandleMessage(TZarnoMessage& message, bool& handled)
{
    Inherited::HandleMessage(message, handled);
    if (handled)
        return;
    switch (message.FMessage) {
    case tm_FitToPage:
        return on_tm_FitToPage(message, handled);
    case tm_PrintScaleChanged:
        return on_tm_PrintScaleChanged(message, handled);
    case tm_PrintOverlapChanged:
        return on_tm_PrintOverlapChanged(message, handled);
    case tm_CenterPage:
        return on_tm_CenterPage(message, handled);
    case tm_RasterLines:
        return on_tm_RasterLines(message, handled);
    default:
        break;
    }
}

// The larger of the two ratios makes both sides fit on one sheet. A desktop 0.4 m wide and 0.6 m
// high on a sheet of 0.2 by 0.3 m with an overlap of 0.005 m gives 0.6 / 0.29 = 2.07 and 0.4 /
// 0.19 = 2.11, so the scale is 2.11.
void TPrintDialogTool::on_tm_FitToPage(TZarnoMessage&, bool& handled)
{
    handled = true;
    TDesktop* desktop = GetDesktop();
    if (!form_ || !form_->b_FitToPage->isChecked() || !desktop || !FPrintDevice)
        return;
    const double overlap = GetPrintPages()->GetOverlap();
    const double scale = std::max(desktop->GetHeight() / (FPrintDevice->GetRealHeight() - 2 * overlap),
                                  desktop->GetWidth() / (FPrintDevice->GetRealWidth() - 2 * overlap));
    SetScale(scale);
    // setText does not emit editingFinished, so the computed scale is not posted back as one typed
    // by the user.
    form_->ed_Scale->setText(DoubleToStr(scale, 0, 2));
    RecomputePreview();
    PostMsg(tm_ReView, this);
}

void TPrintDialogTool::on_tm_PrintScaleChanged(TZarnoMessage&, bool& handled)
{
    handled = true;
    if (!form_)
        return;
    SetScale(StrToExtended(form_->ed_Scale->text().trimmed()));
    // A scale typed by hand replaces the fitted one, so the button no longer holds.
    form_->b_FitToPage->setChecked(false);
    RecomputePreview();
    PostMsg(tm_ReView, this);
}

void TPrintDialogTool::on_tm_PrintOverlapChanged(TZarnoMessage&, bool& handled)
{
    handled = true;
    if (!form_)
        return;
    // Millimetres in the field, metres in the sheets: 5 becomes 0.005. An overlap as large as the
    // sheet is refused there and the old one stays. The fitted scale was computed for the old
    // overlap, so the fit button is released.
    GetPrintPages()->SetOverlap(form_->ed_Overlap->text().trimmed().toInt() / 1000.0);
    form_->b_FitToPage->setChecked(false);
    RecomputePreview();
    PostMsg(tm_ReView, this);
}

void TPrintDialogTool::on_tm_CenterPage(TZarnoMessage&, bool& handled)
{
    handled = true;
    if (!form_)
        return;
    GetPrintPages()->SetCentering(form_->b_CenterPage->isChecked());
    RecomputePreview();
    PostMsg(tm_ReView, this);
}

// Stores the choice for later prints and applies it to the current device. The sheets do not
// change, so no new preview is asked for.
void TPrintDialogTool::on_tm_RasterLines(TZarnoMessage&, bool& handled)
{
    handled = true;
    if (!form_)
        return;
    const bool on = form_->b_RasterLines->isChecked();
    WriteRasterizeLines(on);
    ApplyRasterLines(on);
}

void TPrintDialogTool::on_tm_QuitTask()
{
    FreeForm();
    ClearPreview();
    Inherited::on_tm_QuitTask();
}

void TPrintDialogTool::On_tm_Review(TZarnoMessage& message, bool& handled)
{
    handled = true;
    if (!form_ || !FPreviewInterpret || !GetInput() || !FPreviewDevice)
        return;
    // The page is set up before the projection, which maps the preview's whole rectangle onto it.
    // The grey ground makes the white sheets stand out.
    FPreviewDevice->SetupPage();
    FPreviewDevice->GetPage()->SetColor(clGray);
    FPreviewDevice->Clear();
    FPreviewDevice->GetProjection()->ChangeProjectionByRect(As<TRectEntity>(GetInput())->GetDoubleRect(),
                                                            FPreviewDevice->GetPage());
    (void)message;
    FPreviewInterpret->Reset(FPreviewDevice);
    FPreviewInterpret->SetInput(GetInput());
    FPreviewInterpret->DoIt();
    form_->Image->update();
}

} // namespace kib
