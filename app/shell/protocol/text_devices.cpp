#include "app/shell/protocol/text_devices.h"

#include "app/shell/forms/widget_properties.h"
#include "app/shell/progress/progress_monitor.h"
#include "app/shell/protocol/text_form.h"
#include "draw/interpret/interpret.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/code_page.h"
#include "platform/core/file_error_reason.h"
#include "platform/core/paths.h"
#include "platform/core/written_file.h"

#include <sys/stat.h>

namespace kib {

KIB_PUBLISH(TMemoFormDevice, "D_txt")
{
    for (const char* name : {"Left", "Top", "Width", "Height"})
        p.Property(
            name,
            [name](Self& device) { return device.FForm ? WidgetValue(device.FForm, name).toInt() : -1; },
            [name](Self& device, int value) { SetWidgetValue(device.FForm, name, value); });
    p.Property(
        "Caption", [](Self& device) { return WidgetValue(device.FForm, "Caption").toString(); },
        &Self::SetCaption);
}

void TMemoFormDevice::Create()
{
    Inherited::Create();
    auto* form = new TStdtxtForm;
    FForm = form;
    form->OnAbort = [this] { BreakWriters(); };
    form->OnClosed = [this] { Free(); };
    form->setWindowFlag(Qt::WindowStaysOnTopHint);
    form->show();
}

/// The window outlives its device, so that the user can still read and save the text.
void TMemoFormDevice::Destroy()
{
    if (TStdtxtForm* form = Form()) {
        form->OnAbort = form->OnClosed = nullptr;
        form->EndOfWriting();
    }
    PostMsg(tm_Done);
    Inherited::Destroy();
}

TStdtxtForm* TMemoFormDevice::Form() const
{
    return static_cast<TStdtxtForm*>(FForm.data());
}

/// What writes here stops, and as the user's break so does the work on a panel of "Průběh" and every script
/// that runs: the protocol window serves all of them. The window tells of the stop once one of them has stopped:
/// a command that does not look at its break runs on to its end, and its script stops only after it.
void TMemoFormDevice::BreakWriters()
{
    std::vector<Ref<TTool>> broken;
    BreakWhatRuns(&broken);
    for (TEntity* owner : Owners()) {
        if (auto* interpret = As<TInterpret>(owner)) {
            interpret->SetBreak(true);
            broken.emplace_back(interpret);
        }
    }
    TTool::WhenBreakHeard(*this, std::move(broken), [this] {
        WriteLnText("***** Přerušeno uživatelem !!!!!! *****");
        WriteLnText("  ");
    });
}

void TMemoFormDevice::WriteText(const QString& text)
{
    if (FForm)
        Form()->WriteText(text);
}

void TMemoFormDevice::WriteLnText(const QString& text)
{
    if (FForm)
        Form()->WriteLnText(text);
}

void TMemoFormDevice::Clear()
{
    if (FForm)
        Form()->Clear();
}

void TMemoFormDevice::Reset()
{
    if (FForm)
        Form()->StartWriting();
}

void TMemoFormDevice::Close()
{
    if (FForm)
        Form()->EndOfWriting();
}

void TMemoFormDevice::SetVisible(bool visible)
{
    SetWidgetValue(FForm, "Visible", visible);
}

void TMemoFormDevice::SetCaption(const QString& caption)
{
    SetWidgetValue(FForm, "Caption", caption);
}

TColor TMemoFormDevice::GetTextColor()
{
    return FForm ? ColorFromArgb(Form()->GetTextColor().rgb()) : clBlack;
}

void TMemoFormDevice::SetTextColor(TColor color)
{
    if (FForm && color != GetTextColor())
        Form()->SetTextColor(ColorToArgb(color));
}

KIB_PUBLISH(TTextFileDevice, "D_txt")
{
    p.Property("FileName", &Self::GetFileName, &Self::SetFileName);
    p.Command("Tx", &Self::WriteText);
    p.Command("LnTx", &Self::WriteLnText);
    p.Command("DoReset", [](Self& device, bool reset) {
        if (reset)
            device.Reset();
    });
}

QString TTextFileDevice::GetFileName() const
{
    // A file opened by its handle keeps no name of its own.
    return file_.isOpen() ? path_ : QString();
}

void TTextFileDevice::SetFileName(const QString& name)
{
    Close();
    if (IsRestoringProperties())
        return;
    OpenForWriting(file_, name);
    path_ = ResolvePath(name);
}

/// The path names another file, or none, once a safe write of the same path has replaced the file held open.
bool TTextFileDevice::Replaced() const
{
    struct stat held {};
    struct stat named {};
    return fstat(file_.handle(), &held) == 0 && (stat(QFile::encodeName(path_).constData(), &named) != 0 ||
                                                 named.st_ino != held.st_ino || named.st_dev != held.st_dev);
}

void TTextFileDevice::WriteText(const QString& text)
{
    if (!file_.isOpen())
        throw FileError("Textový soubor není otevřen pro zápis.");
    if (Replaced())
        throw FileError("Soubor " + path_ +
                        " mezitím nahradil nebo smazal jiný zápis, text do něj psaný by se ztratil.");
    if (file_.write(ToWindows1250(text)) < 0 || !file_.flush())
        throw FileError("Do souboru " + path_ + " nelze zapsat: " + FileErrorReason(file_.errorString()));
}

void TTextFileDevice::WriteLnText(const QString& text)
{
    WriteText(text + "\r\n");
}

} // namespace kib
