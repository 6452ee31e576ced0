/*
 * Keeps one shared object for each folder and, in it, one open table for each file, so that all
 * users see the same records. Both are held weakly and vanish with their last user, except that a
 * transaction level holds the tables it has changed. Outside a transaction no snapshots are kept;
 * inside, each nested level has its own, which a commit passes outward and a rollback hands back
 * to the tables.
 */
#include "platform/dataset/files/table_folder.h"

namespace kib {

std::shared_ptr<TableFolder> TableFolder::At(const QString& path)
{
    static std::map<QString, std::weak_ptr<TableFolder>> folders;
    std::erase_if(folders, [](const auto& entry) { return entry.second.expired(); });
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty for a folder that does not exist, and then the cleaned path is
    // the key.
    std::weak_ptr<TableFolder>& known = folders[canonical.isEmpty() ? QDir::cleanPath(path) : canonical];
    auto folder = known.expired() ? std::make_shared<TableFolder>() : known.lock();
    known = folder;
    return folder;
}

std::shared_ptr<FileTable> TableFolder::Open(const QString& file, StoreKind kind)
{
    FileTable::FinishInterruptedSave(file);
    std::weak_ptr<FileTable>& known = tables_[QFileInfo(file).fileName()];
    if (auto table = known.lock(); table && !table->IsOutdated())
        return table;
    auto table = std::make_shared<FileTable>(shared_from_this(), file, kind);
    table->Load();
    // Recorded only after loading: if Load throws, the entry stays as it was.
    known = table;
    return table;
}

std::shared_ptr<FileTable> TableFolder::Replace(const QString& file, StoreKind kind)
{
    FileTable::FinishInterruptedSave(file);
    const QString name = QFileInfo(file).fileName();
    if (const auto table = tables_[name].lock()) {
        table->RequireUnused();
        // The old table's snapshots go from every level, so a later rollback does not reach it.
        for (Level& level : levels_)
            level.erase(table);
    }
    tables_.erase(name);
    return std::make_shared<FileTable>(shared_from_this(), file, kind);
}

std::shared_ptr<FileTable> TableFolder::Create(const QString& file, StoreKind kind, TableSchema schema)
{
    auto table = Replace(file, kind);
    table->CreateUnwritten(std::move(schema));
    tables_[QFileInfo(file).fileName()] = table;
    return table;
}

void TableFolder::Begin()
{
    // Saves earlier changes first, so that they are not part of the transaction. A nested level
    // must not do this, or uncommitted changes would reach the files.
    if (!InTransaction())
        FileTable::Save(OpenTables());
    levels_.emplace_back();
}

void TableFolder::Commit()
{
    if (!InTransaction())
        throw TableError("Transakce nebyla zahájena.");
    if (levels_.size() == 1) {
        // If saving throws, the level stays and can still be rolled back.
        FileTable::Save(OpenTables());
    } else {
        Level& outer = levels_[levels_.size() - 2];
        // Moves over the tables that the outer level lacks. Those left behind were changed in both
        // levels, and their outer, older snapshot takes in the inner one.
        outer.merge(levels_.back());
        for (auto& [table, snapshot] : levels_.back())
            outer.at(table).Absorb(std::move(snapshot));
    }
    levels_.pop_back();
}

void TableFolder::Rollback()
{
    if (!InTransaction())
        return;
    Level level = std::move(levels_.back());
    levels_.pop_back();
    // Tables that this level did not change are told too, with no snapshot.
    for (const auto& table : OpenTables()) {
        const auto changed = level.find(table);
        table->RollBack(changed != level.end() ? std::optional(std::move(changed->second)) : std::nullopt);
    }
}

FileTable::Snapshot* TableFolder::Enlist(FileTable& table)
{
    if (!InTransaction())
        return nullptr;
    // Only the first snapshot of a table in a level is kept, as it shows the state before the
    // level's changes.
    return &levels_.back().try_emplace(table.shared_from_this(), table.TakeSnapshot()).first->second;
}

std::vector<std::shared_ptr<FileTable>> TableFolder::OpenTables() const
{
    std::vector<std::shared_ptr<FileTable>> open;
    for (const auto& [name, known] : tables_) {
        if (auto table = known.lock())
            open.push_back(std::move(table));
    }
    return open;
}

} // namespace kib
