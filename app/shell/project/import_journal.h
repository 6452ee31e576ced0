#pragma once

#include "app/shell/project/project_lock.h"

#include <QString>
#include <QStringList>

#include <optional>

/// A plan import writes the plan's tables at once, while the map that belongs to them reaches the
/// project's data file only when the project is saved. Until then the import journal, a file ".ZRI" beside
/// the data file, keeps a copy of the folders that the import writes (or notes that they did not exist),
/// and names the import by a token. The map of the import carries the same token into the data file.
///
/// When the project is opened, a journal that is left means that the program ended during an import. If
/// the saved map carries its token, the import is whole and the journal goes; otherwise the folders are
/// put back as they were before the import. Either way tables and map belong together. Failures throw
/// FileError, and leave the journal as it was.
namespace kib {

QString ImportJournalFile(const QString& dataFile);

/// The token of a journal that is left, if any.
std::optional<QString> PendingImport(const QString& dataFile);

enum class ImportOutcome {
    None,
    Kept,
    Undone,
    /// The journal's program still runs on this computer, importing or before its save: it stays.
    Running,
    /// The journal's program ran on another computer and was not taken for ended: it stays.
    Left,
};

/// How far the import of a program on another computer had gone when this one met it: its copies of the tables
/// were being made, or the tables were written and its map was not yet saved.
enum class ImportStage { Copies, Tables };

/// Asks the user whether the program on another computer that an import journal or its copies name has ended.
using AskWhetherImportEnded = std::function<bool(const LockHolder&, ImportStage)>;

/// Keeps the folders as they are now, except those that the journal holds already: those are kept as
/// they were when it began. Then the journal takes the token. Throws FileError, with nothing changed, while
/// the journal is another program's that still runs here: its save may yet keep its import, and a put-back
/// could only give the tables from before it. `abandoned` is asked about one from another computer, whose
/// program cannot be seen from here: without a yes the import is refused alike; with it, that import is
/// first settled as an opening settles it, by `savedToken`, the token that the data carry (Kept or Undone,
/// as returned), and this one begins on the tables that result. None where there was no such journal. Copies
/// that another program is still making, before its journal, are its import's way back: the import is refused
/// alike while that program runs here, or runs on another computer unless `abandoned` says it ended there.
ImportOutcome BeginImport(const QString& dataFile, const QStringList& folders, const QString& token,
                          const QString& savedToken = {}, const AskWhetherImportEnded& abandoned = {});

/// The import stays: the journal and its copies go.
void ForgetImport(const QString& dataFile);

/// The folders become what they were when the journal began, and the journal goes.
void UndoImport(const QString& dataFile);

/// A plan folder inside the project's folder may have come with it from elsewhere as a link, or hold
/// tables that are links: written, they would change files outside the project, which the journal could
/// not keep either. Throws FileError for such a folder, or one that holds such a table, unless the link
/// stays inside the project. A plan folder outside the project (a unit of the catalogue) is not judged.
void RequirePlanInsideProject(const QString& dataFile, const QString& planFolder);

/// At opening, with the token that the loaded data carry (empty if none). The journal of another program
/// that still runs on this computer is left as it is. `abandoned` is asked about one from another computer,
/// whose program cannot be seen from here; its import is undone only if the answer is yes. A journal of
/// this program, or one that names no program, is settled as one that was left. Copies without a journal go,
/// unless another program makes them: one that runs here, or one on another computer that `abandoned` does not
/// say has ended.
ImportOutcome SettleImport(const QString& dataFile, const QString& savedToken,
                           const AskWhetherImportEnded& abandoned = {});

} // namespace kib
