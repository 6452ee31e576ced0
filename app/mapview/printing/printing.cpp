#include "app/mapview/printing/printing.h"

#include "app/mapview/layout/desktop.h"
#include "app/mapview/printing/print_dialog.h"
#include "app/mapview/printing/print_pages.h"
#include "app/shell/main_tool/old_main_tool.h"
#include "draw/device/print_device.h"
#include "draw/interpret/universal_interpret.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/canvas/print_server.h"
#include "platform/canvas/printer.h"
#include "platform/core/date_time.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"
#include "platform/core/scoped_value.h"
#include "script/command_line.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace kib {
namespace {

constexpr int tm_EndOfPrint = 18;

/// The print device takes over the view of the device that the interpret draws on otherwise.
void TakeOverView(TDevice& print, const TDevice& backup)
{
    const TPageProjection& from = *backup.GetProjection();
    TPageProjection& to = *print.GetProjection();
    to.SetVirtualScale(from.GetVirtualScale());
    to.ChangeProjection(from.GetCenterPoint(), from.GetScale(), print.GetPage());
}

void CenterOn(TDevice& device, TDoubleCoord center, double scale)
{
    device.GetProjection()->ChangeProjection(center, scale, device.GetPage());
}

/// The first element of that class in the interpret's input, when that is an entity.
template <class T>
T* HeldByInput(const TInterpret& interpret)
{
    auto* input = As<TEntity>(interpret.GetInput());
    if (!input)
        return nullptr;
    if (auto* itself = As<T>(input))
        return itself;
    return input->FindElementClass<T>();
}

/// Whether the interpret drew to the end, not broken off.
bool RunOn(TInterpret& interpret, TDevice& device)
{
    interpret.Reset(&device);
    interpret.DoIt();
    const auto* universal = As<TUniversalInterpret>(&interpret);
    return !universal || !universal->Broken();
}

/// Lets the planner's "Storno" in the print's progress window break off the interpret's drawing.
void BreakOnGiveUp(TPrintDialogTool& progress, TInterpret& interpret)
{
    if (TPrnDlg* form = progress.Form())
        form->OnGiveUp = [interpret = Ref<TInterpret>(&interpret)] {
            if (interpret)
                interpret->SetBreak(true);
        };
}

bool GivenUp(const TPrintDialogTool& progress)
{
    return progress.Form() && progress.Form()->PrintGivenUp();
}

} // namespace

KIB_PUBLISH(TPrint, "t_Print")
{
    p.Computed("BackupDevice", &Self::GetBackupDevice).Public();
    p.Computed("Interpret", &Self::GetInterpret).Public();
    p.Field("FileName", &Self::FFileName).NotStored().Public();
    p.Field("SilentMode", &Self::FSilentMode).NotStored().Public();
    p.Field("Title", &Self::FTitle).NotStored().Public();
}

TInterpret* TPrint::GetInterpret() const
{
    return As<TInterpret>(GetInput());
}

void TPrint::DoIt()
{
    TInterpret* interpret = GetInterpret();
    if (!interpret)
        return;
    if (!interpret->GetDevice())
        return ShowMessage("Není nastaveno zařízení interpretru");
    // Qt's print support asks the print server for its printers even for a PDF file, and waits without end
    // for one that does not answer.
    if (const std::optional<QString> silence = PrintServerSilence())
        return ShowMessage("Problémy s přípravou tisku: " + *silence);
    if (Printer().Printing())
        return ShowMessage("Dosud se tiskne");
    // Without a printer the print goes to a PDF file that the user names; cancelling prints nothing.
    if (FFileName.isEmpty() && !FSilentMode && Printer().NoPrinter()) {
        const auto* mainTool = As<TOldMainTool>(WorldOfOrScoped(this).GetMainTool());
        const QString folder = mainTool ? mainTool->GetProjectDataDirectoryEx() : QString();
        const std::optional<QString> file = ChooseFileToSave("Tisk do souboru PDF", "Soubor PDF|*.pdf",
                                                             JoinPath(folder, "Tisk.pdf"), "pdf");
        if (!file)
            return;
        FFileName = *file;
    }

    const Ref<TInterpret> kept = interpret;
    Owned<TPrintDevice> device;
    try {
        Printer().FileName = FFileName;
        FBackupDevice = interpret->GetDevice();
        device = TPrintDevice::CreateTitle(FTitle);
        interpret->FPrinting = true;
        TakeOverView(*device, *FBackupDevice);
        interpret->SetDevice(device);
    } catch (const std::exception& error) {
        ShowMessage(QString("Problémy s přípravou tisku: ") + error.what());
        ReportUnwritten();
        Printer().Abort();
        Printer().FileName.clear();
        return;
    }
    try {
        // A print broken off, by the planner or by Esc, is given up: its half goes to no paper.
        if (!DrawOn(*device)) {
            Printer().Abort();
        } else {
            // The print server answers only as the job ends: its refusal is the print's failure. What it does
            // with the job that it took is told once it is known.
            Printer().EndDoc();
            FollowHandedJob();
        }
    } catch (const std::exception& error) {
        Printer().Abort();
        ShowMessage(QString("Problémy s tiskem: ") + error.what());
        ReportUnwritten();
    }
    if (kept) {
        kept->SetDevice(FBackupDevice);
        kept->FPrinting = false;
    }
    device = Owned<TPrintDevice>();
    Printer().FileName.clear();
    if (kept)
        kept->PostMsgToOwners(tm_EndOfPrint);
}

void TPrint::FollowHandedJob()
{
    QPointer<TPrnDlg> progress = FProgress ? FProgress->Form() : nullptr;
    // A job that waits by its queue's rule, maybe until night, is where the queue wants it: no trouble of the
    // print's, and nothing to follow for a minute. It is told as the end of a job followed is, after the print.
    if (const QString& rule = Printer().HandedJobRule(); !rule.isEmpty()) {
        const QString told = QString("Tisk čeká ve frontě tiskárny \"%1\" podle jejího pravidla \"%2\"")
                                 .arg(Printer().HandedJobPrinter(), rule);
        if (progress)
            progress->AwaitJob();
        QTimer::singleShot(0, QCoreApplication::instance(), [progress, told] {
            if (progress)
                progress->JobEnded(false);
            ShowMessage(told);
        });
        return;
    }
    const int job = Printer().HandedJob();
    if (!job)
        return;
    if (progress)
        progress->AwaitJob();
    FollowJob(Printer().HandedJobPrinter(), job, [progress](const JobEnd& end) {
        if (progress)
            progress->JobEnded(end.outcome == JobEnd::Printed);
        if (end.outcome == JobEnd::Failed)
            ShowMessage("Problémy s tiskem: " + end.told);
        else if (end.outcome == JobEnd::StillGoing)
            ShowMessage(end.told);
    });
}

bool TPrint::DrawOn(TDevice& device)
{
    TInterpret& interpret = *GetInterpret();
    FDrawnWhole = true;
    if (HeldByInput<TDesktop>(interpret))
        PrintDesktop();
    else if (HeldByInput<TMultiPageDesktop>(interpret))
        PrintMultiPageDesktop();
    else
        FDrawnWhole = RunOn(interpret, device);
    return FDrawnWhole;
}

void TPrint::PrintDesktop()
{
    TInterpret& interpret = *GetInterpret();
    TDevice& device = *interpret.GetDevice();
    auto dialog = New<TPrintDialogTool>();
    dialog->SetPrintDevice(&device);
    dialog->FSilentMode = FSilentMode;
    dialog->FFileName = FFileName;
    dialog->SetInput(HeldByInput<TDesktop>(interpret));
    dialog->DoIt();
    auto* pages = As<TPrintPages>(dialog->GetOutput());
    if (!pages) {
        Printer().Abort();
        return;
    }
    // A sheet of a template from elsewhere may have no size, or one that no paper takes: nothing is printed.
    if (const std::optional<QString> unprintable = pages->Unprintable()) {
        FDrawnWhole = false;
        ShowMessage("Problémy s přípravou tisku: " + *unprintable);
        return;
    }
    // The dialog stays as the window of the print's progress, and ends with it.
    TPrintDialogTool* progress = dialog.Release();
    FProgress = progress;
    progress->PutStartTime(Now());
    BreakOnGiveUp(*progress, interpret);
    const int count = pages->PagesCount();
    for (int i = 0; i < count && FDrawnWhole; ++i) {
        if (count >= 2)
            progress->PutPageNo("Tisk strany č. " + QString::number(Printer().PageNumber()) + " (" +
                                QString::number(count) + ")");
        const TDrawRectangle* page = pages->GetPrintPage(i);
        CenterOn(device, {page->GetCenterX(), page->GetCenterY()}, pages->GetScale());
        FDrawnWhole = RunOn(interpret, device) && !GivenUp(*progress);
        if (FDrawnWhole && i + 1 < count)
            Printer().NewPage();
    }
    pages->FreePages();
}

void TPrint::PrintMultiPageDesktop()
{
    TInterpret& interpret = *GetInterpret();
    TDevice& device = *interpret.GetDevice();
    TMultiPageDesktop& desktop = *HeldByInput<TMultiPageDesktop>(interpret);
    TDesktop* first = desktop.GetDesktopPage(0);
    if (!first)
        return;
    auto dialog = New<TPrintDialogTool>();
    dialog->FMultiPage = true;
    dialog->SetPrintDevice(&device);
    dialog->SetInput(first);
    dialog->DoIt();
    auto* pages = As<TPrintPages>(dialog->GetOutput());
    if (!pages || pages->PagesCount() == 0) {
        Printer().Abort();
        return;
    }
    const std::optional<std::vector<int>> selection = dialog->Form()->SelectedPages();
    TPrintDialogTool* progress = dialog.Release();
    FProgress = progress;
    const TDrawRectangle& sheet = *pages->GetPrintPage(0);
    const TDoubleCoord offset{sheet.GetCenterX() - first->GetCenterX(), sheet.GetCenterY() - first->GetCenterY()};
    const double scale = pages->GetScale();
    progress->PutStartTime(Now());
    BreakOnGiveUp(*progress, interpret);

    const Ref<TElement> input = interpret.GetInput();
    const auto restoreInput = qScopeGuard([&] { interpret.SetInput(input); });
    bool printed = false;
    for (TDesktop* page : desktop.ElementsOf<TDesktop>()) {
        if (!FDrawnWhole)
            break;
        desktop.SetActualPage(page);
        const int number = desktop.GetActualNumber();
        if (selection && std::ranges::find(*selection, number) == selection->end())
            continue;
        // An error ends the print here, and the job is given up rather than ended as if printed.
        if (std::exchange(printed, true))
            Printer().NewPage();
        progress->PutPageNo("Tisk strany č. " + QString::number(number) + " (" +
                            QString::number(desktop.PagesCount()) + ")");
        CenterOn(device, {page->GetCenterX() + offset.X, page->GetCenterY() + offset.Y}, scale);
        interpret.SetInput(page);
        FDrawnWhole = RunOn(interpret, device) && !GivenUp(*progress);
    }
}

// Printing into a script's own job.

KIB_PUBLISH(TDynamicPrint, "t_DynamicPrint")
{
    p.Property("Interpret", &Self::GetInterpret, &Self::SetInterpret).NotStored();
    p.Field("Tiled", &Self::FTiled).NotStored();
    p.Field("FitToPage", &Self::FFitToPage).NotStored();
    p.Command("BeginDoc", &Self::BeginDoc);
    p.Command("EndDoc", &Self::EndDoc);
    p.Command("NewPage", &Self::NewPage);
}

void TDynamicPrint::BeginDoc(bool)
{
    // The tool never shows a message: a job that cannot start is no job open.
    if (PrintServerSilence()) {
        FError = 3;
        return;
    }
    try {
        Printer().BeginDoc();
        FError = 0;
    } catch (const std::exception&) {
        FError = 3;
    }
}

void TDynamicPrint::NewPage(bool)
{
    if (!PrintJobRuns()) {
        FError = 3;
        return;
    }
    try {
        Printer().NewPage();
    } catch (const std::exception&) {
        FError = 5;
    }
}

void TDynamicPrint::EndDoc(bool)
{
    if (!PrintJobRuns()) {
        FError = 3;
        return;
    }
    FError = 0;
    try {
        Printer().EndDoc();
    } catch (const std::exception&) {
        FError = 6;
        return;
    }
    const int job = Printer().HandedJob();
    if (!job)
        return;
    // Esc in the map breaks the script that waits here; the job stays the print server's. The events that run
    // meanwhile may free the tool.
    const Ref<TTool> self = this;
    bool broken = false;
    const JobEnd end = AwaitJob(Printer().HandedJobPrinter(), job, kFollowSpan,
                                [&broken, &self, script = Ref<TCommandLine>(TCommandLine::Running())] {
                                    broken = !self || (script && script->BreakWork());
                                    return broken;
                                });
    if (!self)
        return;
    if (end.outcome == JobEnd::Failed)
        FError = 6;
    else if (broken)
        PostProtocolLine(end.told);
}

TInterpret* TDynamicPrint::GetInterpret() const
{
    return As<TInterpret>(GetInput());
}

void TDynamicPrint::SetInterpret(TInterpret* interpret)
{
    if (interpret)
        SetInput(interpret);
}

void TDynamicPrint::DoIt()
{
    FError = 0;
    TInterpret* interpret = GetInterpret();
    if (!interpret) {
        FError = 1;
        return;
    }
    auto* universal = As<TUniversalInterpret>(interpret);
    const Ref<TUniversalInterpret> tiled = universal;
    if (universal)
        universal->FTile = FTiled;
    const auto untile = qScopeGuard([&] {
        if (tiled)
            tiled->FTile = false;
    });
    if (!interpret->GetDevice()) {
        FError = 2;
        return;
    }
    if (!PrintJobRuns()) {
        FError = 3;
        return;
    }
    const Ref<TInterpret> kept = interpret;
    const Ref<TDevice> backup = interpret->GetDevice();
    try {
        Owned<TPrintDevice> device = TPrintDevice::CreateExternalPrint();
        interpret->FPrinting = true;
        TakeOverView(*device, *backup);
        interpret->SetDevice(device);
        try {
            if (HeldByInput<TDesktop>(*interpret))
                PrintDesktop(*interpret, *device);
            else
                RunOn(*interpret, *device);
        } catch (const std::exception&) {
            FError = 4;
        }
        if (kept) {
            kept->SetDevice(backup);
            kept->FPrinting = false;
        }
        device = Owned<TPrintDevice>();
        if (kept)
            kept->PostMsgToOwners(tm_EndOfPrint);
    } catch (const std::exception&) {
        FError = 5;
    }
}

void TDynamicPrint::PrintDesktop(TInterpret& interpret, TDevice& device)
{
    const TDesktop& desktop = *HeldByInput<TDesktop>(interpret);
    const double scale = FFitToPage ? std::max(desktop.GetWidth() / device.GetRealWidth(),
                                               desktop.GetHeight() / device.GetRealHeight())
                                    : 1;
    CenterOn(device, {desktop.GetCenterX(), desktop.GetCenterY()}, scale);
    RunOn(interpret, device);
}

} // namespace kib
