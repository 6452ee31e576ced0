#include "app/shell/dialogs/confirm_dialog.h"
#include "app/shell/project/import_journal.h"
#include "app/shell/project/project_session.h"
#include "kernel/message.h"
#include "kernel/values/type_elements.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/run_status.h"

#include <QUuid>

namespace kib {

namespace {

/// The child of "DATA" that names the import whose map the data hold.
const QString kImportToken = "PlanImport";

QString ImportTokenOf(TElement* data)
{
    auto* entity = As<TEntity>(data);
    const auto* token = entity ? As<TStringElement>(entity->FindElementName(kImportToken)) : nullptr;
    return token ? token->FValue : QString();
}

void MarkImport(TElement& data, const QString& token)
{
    auto* entity = As<TEntity>(&data);
    if (!entity)
        return;
    auto* mark = As<TStringElement>(entity->FindElementName(kImportToken));
    if (!mark)
        mark = entity->AddNamed<TStringElement>(kImportToken);
    mark->FValue = token;
}

} // namespace

bool ProjectSession::MayImport()
{
    if (!project_)
        return true;
    if (locked_) {
        ShowWhyNotImported();
        return false;
    }
    dataLoaded_ = dataLoaded_ || AskYesNo("Data projektu " + project_->GetName() +
                                          " se nepodařilo načíst. Import je nahradí tím, co přinese - "
                                          "přejete si přesto importovat ?");
    return dataLoaded_;
}

/// In another user's project the plan's tables would change under the map that is open there, and this map
/// could not be saved to match them.
void ProjectSession::ShowWhyNotImported() const
{
    // The plan is not in the project: an unattended run that asked for the import ends as failed.
    ReportUnwritten();
    if (lockFailure_.isEmpty())
        return ShowMessage(
            "Projekt je uzamčen uživatelem " + lockId_ +
            " - data do něj nelze importovat. Uložte ho pod jiným názvem a importujte do něj!");
    ShowMessage("Do složky " + ExtractFileDir(ProjectFile()) +
                " nelze zapisovat - data do projektu nelze importovat. Projekt uložte pod jiným názvem!");
}

bool ProjectSession::BeginPlanImport(const QStringList& folders)
{
    if (!project_)
        return true;
    if (!MayImport())
        return false;
    TElement* data = model_.Data();
    if (!data)
        return true;
    const QString dataFile = project_->GetDataFileName();
    if (import_ && !SamePath(import_->dataFile, dataFile))
        import_.reset();
    if (!import_) {
        import_ = PlanImport{.dataFile = dataFile,
                             .token = QUuid::createUuid().toString(QUuid::WithoutBraces),
                             .fresh = !PendingImport(dataFile)};
    }
    const QString savedToken = ImportTokenOf(data);
    if (savedToken == import_->token) {
        // The map of an earlier import is not saved, so the journal still holds the state before it. Until
        // this import has its map, a save must not take the tables for that map's.
        MarkImport(*data, {});
        import_->fresh = false;
        import_->unmarked = true;
    }
    try {
        // A journal of a program on another computer that ended there is settled first, as an opening would.
        if (BeginImport(dataFile, folders, import_->token, savedToken, AskWhetherImportEnded) !=
            ImportOutcome::None)
            import_->fresh = true;
    } catch (const FileError&) {
        AbandonPlanImport();
        throw;
    }
    return true;
}

void ProjectSession::PlanImportMapped()
{
    NoteOwnFolder();
    if (!import_ || !model_.Data())
        return;
    MarkImport(*model_.Data(), import_->token);
    import_->unmarked = false;
}

void ProjectSession::AbandonPlanImport()
{
    if (!import_)
        return;
    if (import_->unmarked && model_.Data()) {
        MarkImport(*model_.Data(), import_->token);
        import_->unmarked = false;
    }
    if (!import_->fresh)
        return;
    try {
        ForgetImport(import_->dataFile);
    } catch (const FileError& error) {
        // Left, the journal would only put back what is there now.
        ShowWarning(error.Text());
    }
    import_.reset();
}

void ProjectSession::RequirePlanInsideProject(const QString& planFolder) const
{
    if (project_)
        kib::RequirePlanInsideProject(project_->GetDataFileName(), planFolder);
}

/// After a save of the data: the journal is no longer needed once the file holds the import's map.
void ProjectSession::ForgetSavedImport()
{
    if (!import_ || !SamePath(import_->dataFile, project_->GetDataFileName()) ||
        ImportTokenOf(model_.Data()) != import_->token)
        return;
    try {
        ForgetImport(import_->dataFile);
        import_.reset();
    } catch (const FileError& error) {
        // The saved map carries the token, so the next opening keeps the import all the same.
        PostProtocolLine(error.Text());
    }
}

/// A program on another computer cannot be seen from here: only the user knows whether it still runs.
bool ProjectSession::AskWhetherImportEnded(const LockHolder& writer, ImportStage stage)
{
    const QString text =
        stage == ImportStage::Copies
            ? "Import do tabulek plánu začal program na počítači " + writer.computer +
                  ", odkud ho tento program nemůže ověřit, a dělá si kopie tabulek, z nichž by je vrátil.\n"
                  "Skončil tam ten program? (Ano: jeho kopie se smažou; Ne: zůstanou a importovat nelze)"
            : "Do tabulek plánu importoval program na počítači " + writer.computer +
                  ", odkud ho tento program nemůže ověřit, a projekt s mapou importu dosud neuložil.\n"
                  "Skončil tam ten program? (Ano: tabulky plánu se vrátí do stavu před importem; Ne: "
                  "zůstanou, jak je import zapsal)";
    return Ask({.text = text,
                .safeAnswer = Answer::No,
                .kind = MessageKind::Warning}) == Answer::Yes;
}

/// At opening: a journal that is left comes from a program that ended during an import.
void ProjectSession::SettlePlanImport()
{
    import_.reset();
    if (!project_ || locked_ || !dataLoaded_)
        return;
    try {
        switch (SettleImport(project_->GetDataFileName(), ImportTokenOf(model_.Data()), AskWhetherImportEnded)) {
        case ImportOutcome::Undone:
            ShowMessage("Import plánu nebyl dokončen uložením projektu. Tabulky plánu jsou vráceny do stavu "
                        "před importem.");
            break;
        case ImportOutcome::Running:
            ShowMessage("Do tabulek plánu právě importuje jiné okno programu, které projekt s mapou importu "
                        "dosud neuložilo. Tabulky plánu zůstávají, jak je import zapsal, a k mapě v tomto okně "
                        "nemusí patřit.");
            break;
        default:
            break;
        }
    } catch (const FileError& error) {
        ShowWarning(error.Text());
    }
}

} // namespace kib
