/*
 * Runs the editor windows: opens, saves and closes their pages and runs the active page's script.
 * Pages shows the documents and FDocuments lists them, and the two must change together. Saving
 * searches the pages of all editor windows for the same file, and closing a changed page goes
 * through that same save. Events can be handled while a script runs, so running_ blocks a second
 * run and puts off the closing of the window until the script has returned.
 */
#include "scripteditor/editor/editor_form.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "scripteditor/user_action.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>

namespace kib {

namespace {

// The pointers are guarded because some callers ask questions or close pages while they walk the
// list; an editor freed meanwhile then reads as null.
QList<QPointer<TRynEditor_Form>> AllEditors()
{
    QList<QPointer<TRynEditor_Form>> editors;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* editor = dynamic_cast<TRynEditor_Form*>(window))
            editors << editor;
    }
    return editors;
}

/// How many closings of windows or of the program are asking about their pages: a save that one of them asks
/// for closes no other page, as the closing walks the pages.
int confirmingCloses = 0;

bool CheckLinkTarget(const QString& path)
{
    const bool exists = FileExists(path);
    if (!exists)
        ShowWarning("Odkazovaný skript nebyl nalezen:\r\n" + path);
    return exists;
}

} // namespace

TRynEditor_Form::TRynEditor_Form(TWorld* world)
    : RealWorld(world), FCmd(New<TCommandLine>(world)), lastFolder_(ProgramFolder())
{
    setWindowTitle("R.Y.N. - EDITOR");
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(900, 560);
    // The order counts. The run bar takes its icon, text and click from run_, which CreateMenus
    // makes, and the first page sets off Refresh, which writes to the controls of all three.
    CreatePanes();
    CreateMenus();
    CreateRunBar();
    NewDocument(nullptr);
}

TRynEditor_Form::~TRynEditor_Form()
{
    // The pages outlive the members that Refresh reads.
    Pages->disconnect(this);
    for (TRYNDocument* document : FDocuments)
        document->disconnect(this);
}

TRynEditor_Form& TRynEditor_Form::ShowMainEditor(TWorld* world)
{
    TRynEditor_Form* editor = nullptr;
    // A main editor that was closed is only hidden and still a top-level widget, so it is found
    // here and comes back with its pages.
    for (TRynEditor_Form* open : AllEditors()) {
        if (open->IsMainEditor && open->RealWorld == world)
            editor = open;
    }
    if (!editor)
        editor = new TRynEditor_Form(world);
    // Must be set before Present, which decides by it whether closing frees the window.
    editor->IsMainEditor = true;
    editor->setWindowTitle("R.Y.N. - MAIN");
    editor->Present();
    return *editor;
}

TRynEditor_Form& TRynEditor_Form::ShowElementEditor(TElement* rootElement, TWorld* world)
{
    auto* editor = new TRynEditor_Form(world);
    editor->setWindowTitle("R.Y.N. - CMD");
    editor->ActiveDocument()->RootElement = rootElement;
    editor->Present();
    return *editor;
}

void TRynEditor_Form::Present()
{
    setAttribute(Qt::WA_DeleteOnClose, !IsMainEditor);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    Activate(*ActiveDocument());
}

TRYNDocument* TRynEditor_Form::ActiveDocument() const
{
    // The cast holds because the tabs are added by NewDocument alone, and it adds nothing but a
    // TRYNDocument.
    return static_cast<TRYNDocument*>(Pages->currentWidget());
}

// Looks in this window only; OtherPageOf searches the other windows too.
TRYNDocument* TRynEditor_Form::FindDocument(const QString& fileName) const
{
    const auto found =
        std::ranges::find_if(FDocuments, [&](const TRYNDocument* open) { return open->Holds(fileName); });
    return found == FDocuments.end() ? nullptr : *found;
}

TRYNDocument& TRynEditor_Form::Activate(TRYNDocument& document)
{
    Pages->setCurrentWidget(&document);
    document.setFocus();
    Refresh();
    return document;
}

TRYNDocument& TRynEditor_Form::NewDocument(TElement* rootElement)
{
    auto* document = new TRYNDocument;
    document->RootElement = rootElement;
    document->OnLinkClick = [this](const QString& path) { RunUserAction([&] { OpenLinkInPage(path); }); };
    // The files take over the element of the page on which they were dropped. Two files dropped on
    // a single untouched page give two pages: the first loads into that page, the second gets a
    // new one.
    document->OnDropFiles = [this, document](const QStringList& files) {
        for (const QString& file : files)
            RunUserAction([&] { OpenDocument(file, document->RootElement); });
    };
    document->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(document, &QWidget::customContextMenuRequested, this, [this, document](QPoint position) {
        Refresh();
        documentMenu_->popup(document->viewport()->mapToGlobal(position));
    });
    connect(document, &QsciScintilla::cursorPositionChanged, this, &TRynEditor_Form::Refresh);
    // Queued, because the text must not be styled in the middle of a change.
    connect(document, &QsciScintilla::modificationChanged, this, &TRynEditor_Form::Refresh,
            Qt::QueuedConnection);
    FDocuments.push_back(document);
    Pages->addTab(document, {});
    return Activate(*document);
}

TRYNDocument* TRynEditor_Form::ReusableDocument() const
{
    // There is always a first page here: the constructor makes one, and CloseDocument adds a
    // replacement before it removes the last.
    TRYNDocument* first = FDocuments.front();
    return FDocuments.size() == 1 && first->FileName().isEmpty() && !first->Modified() ? first : nullptr;
}

TRYNDocument& TRynEditor_Form::OpenDocument(const QString& fileName, TElement* rootElement)
{
    // A page that already has the file is only brought to the front. It is not read again, and it
    // keeps its own element whatever rootElement says.
    if (TRYNDocument* open = FindDocument(fileName))
        return Activate(*open);
    TRYNDocument* reused = ReusableDocument();
    TRYNDocument& document = reused ? *reused : NewDocument(rootElement);
    if (rootElement)
        document.RootElement = rootElement;
    try {
        document.Load(fileName);
    } catch (const Error&) {
        // A page made for this file goes again, while a reused one stays. With a page just added
        // there are at least two, so CloseDocument makes no replacement.
        if (!reused)
            CloseDocument(document);
        throw;
    }
    return Activate(document);
}

TRYNDocument& TRynEditor_Form::OpenOrCreateDocument(const QString& fileName, TElement* rootElement)
{
    if (fileName.isEmpty())
        return NewDocument(rootElement);
    // A file that is not on disk may still belong to a page that StartFile named and nobody has
    // saved yet. FindDocument catches that, so asking twice for one new name does not start a
    // second page.
    if (FileExists(fileName) || FindDocument(fileName))
        return OpenDocument(fileName, rootElement);
    TRYNDocument& document = ReusableDocument() ? *ReusableDocument() : NewDocument(rootElement);
    // Unlike in OpenDocument, no element given here means that a reused page loses the one it had.
    document.RootElement = rootElement;
    document.StartFile(fileName);
    return Activate(document);
}

void TRynEditor_Form::OpenChosenFile(TElement* rootElement)
{
    // Held as a Ref, not as a bare pointer, because events are handled while the dialog is open
    // and the element may be freed meanwhile.
    const Ref<TElement> root = rootElement;
    const auto file =
        ChooseFileToOpen("Oteření scriptu ZARNOu",
                         "ZARNO script (*.ryn)|*.ryn|XML (*.xml)|*.xml|JSON (*.json)|*.json|"
                         "Model (*.msc;*.msd)|*.msc;*.msd|Text (*.txt)|*.txt|Vsechny soubory (*.*)|*.*",
                         lastFolder_);
    if (!file)
        return;
    lastFolder_ = ExtractFilePath(*file);
    OpenDocument(*file, root);
}

// The choice of a name, the other pages, a change on disk and the write itself can each end this
// with false. ConfirmDocumentClose takes that as a refusal, so the page stays open with its
// changes.
bool TRynEditor_Form::SaveDocument(TRYNDocument& document, bool saveAs)
{
    std::optional<QString> target = document.FileName();
    if (saveAs || target->isEmpty()) {
        target = ChooseFileToSave("Uložení scriptu ZARNOu do souboru",
                                  "ZARNO script (*RYN)|*.ryn|text (*.txt)|*.txt", *target, "ryn");
    }
    if (!target)
        return false;
    // Two pages of one file would each save over what the other saved.
    if (!document.Holds(*target) && !CloseOtherPagesOf(document, *target))
        return false;
    if (document.ChangedOnDisk(*target) && !ConfirmOverwriteOfChange(document, *target))
        return false;
    try {
        document.Save(*target);
    } catch (const Error& error) {
        ShowError(QString("Soubor \"%1\" se nepodarilo ulozit.\r\n\r\n%2").arg(*target, error.Text()));
        return false;
    }
    Refresh();
    return true;
}

TRynEditor_Form::OtherPage TRynEditor_Form::OtherPageOf(const QString& fileName, const TRYNDocument& except)
{
    // Hidden editors count as well, since a closed main editor keeps its pages. If no page
    // matches, both pointers of the result are null.
    for (TRynEditor_Form* editor : AllEditors()) {
        if (!editor)
            continue;
        for (TRYNDocument* open : editor->FDocuments) {
            if (open != &except && open->Holds(fileName))
                return {editor, open};
        }
    }
    return {};
}

QString TRynEditor_Form::PageName(const OtherPage& page) const
{
    const QString name = "\"" + page.document->Caption() + "\"";
    return page.editor == this ? name : name + " okna \"" + page.editor->windowTitle() + "\"";
}

bool TRynEditor_Form::CloseOtherPagesOf(const TRYNDocument& document, const QString& target)
{
    // Searches afresh after each closing, because the lists of pages have changed by then. Each
    // pass either removes one page or ends with false, so the loop comes to an end.
    for (OtherPage other = OtherPageOf(target, document); other.document;
         other = OtherPageOf(target, document)) {
        // ConfirmDocumentsClose may be iterating over FDocuments further up the stack.
        // CloseDocument would erase from that vector and invalidate its iterators, so the user is
        // asked to close the page by hand.
        if (confirmingCloses > 0) {
            ShowWarning(QString("Soubor \"%1\" je otevřen i na záložce %2.\r\nZavřete ji a uložte znovu.")
                            .arg(target, PageName(other)));
            return false;
        }
        if (!Confirm(QString("Soubor \"%1\" je otevřen i na záložce %2.\r\nChcete tu záložku zavřít a soubor "
                             "přepsat?")
                         .arg(target, PageName(other))) ||
            !other.editor->CloseDocument(*other.document))
            return false;
    }
    return true;
}

bool TRynEditor_Form::ConfirmOverwriteOfChange(const TRYNDocument& document, const QString& target)
{
    // A page that has the file as it is now has most likely saved it. What was saved over stays as ".bak"
    // only until the next save.
    const OtherPage other = OtherPageOf(target, document);
    if (other.document && other.document->CurrentOnDisk())
        return Confirm(
            QString("Soubor \"%1\" se mezitím změnil; jeho novou podobu má otevřenou záložka %2.\r\n"
                    "Chcete ho přesto přepsat?")
                .arg(target, PageName(other)));
    return Confirm(
        QString("Soubor \"%1\" mezitím změnil jiný program.\r\nChcete ho přesto přepsat?").arg(target));
}

bool TRynEditor_Form::ConfirmDocumentClose(TRYNDocument& document)
{
    if (!document.Modified())
        return true;
    const Answer answer =
        Ask(QString("Dokument \"%1\" byl zmenen.\r\nChces zmeny ulozit?").arg(document.Caption()),
            {Answer::Yes, Answer::No, Answer::Cancel}, Answer::Cancel);
    // Yes counts only if the save succeeds, so cancelling the file dialog keeps the page. No lets
    // it go unsaved, and Cancel gives false.
    return answer == Answer::Yes ? SaveDocument(document, false) : answer == Answer::No;
}

bool TRynEditor_Form::CloseDocument(TRYNDocument& document)
{
    if (!ConfirmDocumentClose(document))
        return false;
    // The replacement comes first, so that the window is never without a page; ActiveDocument,
    // Refresh and ReusableDocument rely on that. It inherits the element.
    if (FDocuments.size() == 1)
        NewDocument(document.RootElement);
    // Leaves the list before its tab goes, because removeTab can emit currentChanged, and the
    // Refresh that follows walks FDocuments.
    std::erase(FDocuments, &document);
    Pages->removeTab(Pages->indexOf(&document));
    // The command may have come from the document's own event.
    document.disconnect(this);
    // removeTab does not free the page. Deletion waits for the event loop, since a handler of the
    // page may still be on the stack.
    document.deleteLater();
    Activate(*ActiveDocument());
    return true;
}

void TRynEditor_Form::closeEvent(QCloseEvent* event)
{
    // A close during a run takes two events. This one breaks the script and is refused; EvalRYN
    // then calls close() again with running_ false, and only that one asks about the pages.
    if (running_) {
        closeAfterRun_ = true;
        break_->trigger();
    }
    event->setAccepted(!running_ && ConfirmDocumentsClose());
}

bool TRynEditor_Form::ConfirmDocumentsClose()
{
    ++confirmingCloses;
    // The guard takes the count back on every way out, an exception included; a count left behind
    // would make later saves refuse to close other pages.
    const auto confirmed = qScopeGuard([] { --confirmingCloses; });
    return std::ranges::all_of(FDocuments,
                               [this](TRYNDocument* page) { return ConfirmDocumentClose(*page); });
}

bool TRynEditor_Form::ConfirmQuit()
{
    // Ends at the first refusal: later editors are neither broken nor asked, while documents saved
    // before it stay saved.
    return std::ranges::all_of(AllEditors(), [](TRynEditor_Form* editor) {
        if (!editor || editor->isHidden())
            return true;
        // Does nothing in an editor without a run, as Refresh keeps break_ disabled there.
        editor->break_->trigger();
        return editor->ConfirmDocumentsClose();
    });
}

QStringList TRynEditor_Form::ChangedDocuments()
{
    QStringList changed;
    for (TRynEditor_Form* editor : AllEditors()) {
        // Skips hidden editors just as ConfirmQuit does, so that the two speak of the same
        // documents.
        if (!editor || editor->isHidden())
            continue;
        for (TRYNDocument* document : editor->FDocuments) {
            if (document->Modified())
                changed << document->Caption();
        }
    }
    return changed;
}

bool TRynEditor_Form::ChangeDocumentEncoding(TRYNDocument& document, DocumentEncoding encoding)
{
    // Tested before anything changes, so a refusal leaves the page as it was. Only Windows-1250
    // can fail the test, and choosing the present encoding again skips it.
    if (encoding != document.Encoding() && !CanEncodeText(document.Text(), encoding)) {
        ShowWarning("Dokument obsahuje znaky, které nelze ulozit v kódování Windows-1250 bez ztráty.\r\n\r\n"
                    "Kódování nebylo zmeneno.");
        return false;
    }
    document.SetEncoding(encoding);
    Refresh();
    return true;
}

void TRynEditor_Form::EvalRYN()
{
    const TRYNDocument* document = ActiveDocument();
    if (running_ || !document->IsScript())
        return;
    // A script meant for one element must not be let loose on the whole world.
    if (document->RootElement.Expired())
        return ShowWarning("Element, nad kterým má skript běžet, už neexistuje.");

    // Set before Refresh, which then disables the run command and enables the break.
    running_ = true;
    RMemo->clear();
    Refresh();
    RunUserAction([&] { RunLines(SplitLines(document->Text()), document->RootElement); });
    running_ = false;
    b_Run->setText("Spustit RYN [F9]");
    ShowResults();
    // Asks for the active page anew, because the user may have switched or closed pages during the
    // run. running_ is already false, so the Refresh inside enables the run command again.
    Activate(*ActiveDocument());
    // Cleared as it is read; otherwise a closing that the user cancels at the save question would
    // be tried again after the next run.
    if (std::exchange(closeAfterRun_, false))
        close();
}

void TRynEditor_Form::RunLines(const QStringList& lines, TElement* rootElement)
{
    // The last script may have freed its own interpreter.
    if (!FCmd)
        FCmd = New<TCommandLine>(RealWorld.Get());
    FCmd->SetActiveElement(rootElement ? rootElement : RealWorld.Get());
    // The names of the last run are freed here and not when it ends, because ShowResults still
    // lists the variables after the script has stopped.
    for (TEntity* names : {FCmd->GetVars(), FCmd->GetFunctions(), FCmd->GetLocalVars()})
        names->FreeAll();
    FCmd->Reset();
    FCmd->SetLine({});
    FCmd->SetLines(lines);
    FCmd->SetResultLinesNoDuplicates(cb_Vycet->isChecked());
    FCmd->SetBreak(false);

    b_Run->setText("RYN bezí...");
    // Lets the window paint the new button text and the red lamp before DoIt takes over the
    // thread.
    ProcessMessages();
    const TWorldScope scope(RealWorld);
    FCmd->DoIt();
}

void TRynEditor_Form::OpenLinkInPage(const QString& path)
{
    if (!CheckLinkTarget(path))
        return;
    TRYNDocument* source = ActiveDocument();
    // Must be asked before OpenDocument, after which the file is open in either case.
    const bool wasOpen = FindDocument(path) != nullptr;
    TRYNDocument& linked = OpenDocument(path, source->RootElement);
    // Only a page made just now moves next to its source. With the source at tab 0 of three, the
    // new page arrives at 3 and goes to 1. One that was open before stays where the user has it.
    if (!wasOpen && &linked != source)
        Pages->tabBar()->moveTab(Pages->indexOf(&linked), Pages->indexOf(source) + 1);
}

void TRynEditor_Form::OpenLinkInWindow(const QString& path)
{
    if (!CheckLinkTarget(path))
        return;
    // Owned here until the file is open, so that a failed load frees the window unseen. After
    // release, the WA_DeleteOnClose that Present sets takes care of it.
    auto editor = std::make_unique<TRynEditor_Form>(RealWorld);
    editor->OpenDocument(path, ActiveDocument()->RootElement);
    editor.release()->Present();
}

} // namespace kib
