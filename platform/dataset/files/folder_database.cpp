/*
 * Serves a folder of Paradox or dBase table files as a database. A table name is first turned into
 * a file path and kind, and the work on that file then goes to the TableFolder of the directory it
 * lies in. SQL runs on copies of the tables in an in-memory SQLite connection, so a query does not
 * touch the files through SQL. Errors of the folder's commit functions leave here as table errors.
 */
#include "platform/core/paths.h"
#include "platform/dataset/files/folder_commit.h"
#include "platform/dataset/files/table_folder.h"
#include "platform/dataset/sql/sql_mapping.h"

#include <QRegularExpression>

namespace kib {
namespace {

void CopyTable(TableStore& source, SqliteConnection& target, const QString& name)
{
    TableSchema schema{.name = name, .columns = source.Schema().columns};
    target.Execute(CreateTableSql(schema));
    // The INSERT names no columns, so the position in schema.columns must be the same in the new
    // table, the bound values and the source row.
    SqliteStatement insert = target.Prepare("INSERT INTO " + QuoteIdentifier(name) + " VALUES (" +
                                            Placeholders(qsizetype(schema.columns.size())) + ")");
    const auto rows = source.View(ParseOrder(source.Schema(), source.Schema().key));
    for (int position = 0; position < rows->Count(); ++position) {
        for (int column = 0; column < int(schema.columns.size()); ++column)
            insert.Bind(column, ToStored(schema.columns[column], rows->Read(rows->At(position), column)));
        insert.Run();
    }
}

class FolderDatabase : public Database {
public:
    FolderDatabase(const QString& path, StoreKind kind)
        : path_(ExpandFileName(path.isEmpty() ? "." : path)), kind_(kind), folder_(TableFolder::At(path_))
    {
    }

    StoreKind Kind() const override { return kind_; }
    QString Path() const override { return path_; }

    QStringList TableNames() override
    {
        QStringList names = ListFiles(path_, "*" + Extension());
        for (QString& name : names)
            name = ChangeFileExt(name, "");
        return names;
    }

    bool HasTable(const QString& table) override { return FileExists(Find(table).path); }

    void CreateTable(const TableSchema& schema) override
    {
        const TableFile file = Find(schema.name);
        FolderOf(file)->Replace(file.path, file.kind)->Create(schema);
    }

    std::shared_ptr<TableStore> NewTable(const TableSchema& schema) override
    {
        const TableFile file = Find(schema.name);
        return FolderOf(file)->Create(file.path, file.kind, schema);
    }

    void DeleteTable(const QString& table) override
    {
        const TableFile file = Find(table);
        FolderOf(file)->Replace(file.path, file.kind)->DeleteFiles();
    }

    void Begin() override { folder_->Begin(); }
    void Commit() override { folder_->Commit(); }
    void Rollback() override { folder_->Rollback(); }

    // The mark joins the stamps in the order of `tables`, so two marks compare only for the same
    // list in the same order. No mark is given beside a commit, since the files may then be of two
    // states.
    std::optional<QByteArray> FilesMark(const QStringList& tables) override
    {
        if (CommitUnderway(path_))
            return std::nullopt;
        QByteArray mark;
        for (const QString& table : tables) {
            const DiskStamp stamp = StampOf(Find(table).path);
            mark.append(reinterpret_cast<const char*>(stamp.data()), qsizetype(sizeof stamp));
        }
        // A commit that began meanwhile may have replaced some of them already.
        if (CommitUnderway(path_))
            return std::nullopt;
        return mark;
    }

    std::shared_ptr<void> HoldCommits(int waitMs) override
    {
        try {
            // The qualifier is needed: the member's own name hides the free function. A null
            // answer, where commits cannot be held back, is passed on.
            return kib::HoldCommits(path_, waitMs);
        } catch (const FileError& error) {
            throw TableInUseError(error.Text());
        }
    }

    void FinishInterruptedSaves() override
    {
        try {
            FinishInterruptedCommit(path_);
        } catch (const FileError& error) {
            throw TableError(error.Text());
        }
    }

    std::shared_ptr<TableStore> OpenStore(const QString& table) override
    {
        const TableFile file = Find(table);
        return FolderOf(file)->Open(file.path, file.kind);
    }

    // Finds the tables by trial: a SELECT joining A and B fails on A, which is copied, then on B,
    // and the third Prepare succeeds. The copies last for one call, so the next query reads the
    // files again.
    std::shared_ptr<TableStore> Query(const QString& sql, const std::vector<FieldValue>& parameters) override
    {
        // SQLite itself says which table the statement needs next.
        static const QRegularExpression missing("^no such table: (.+)$");
        SqliteConnection copies = SqliteConnection::InMemory();
        for (;;) {
            try {
                SqliteStatement statement = copies.Prepare(sql, parameters);
                if (statement.ColumnCount() == 0)
                    throw TableError("Nad soubory tabulek lze spustit jen dotaz SELECT.");
                return ReadResult(statement);
            } catch (const TableMissingError& error) {
                const QString table = missing.match(error.Text()).captured(1);
                // The copy bears the name just as the statement gives it, or the next Prepare
                // would miss it again.
                CopyTable(*OpenStore(table), copies, table);
            }
        }
    }

private:
    struct TableFile {
        QString path;
        StoreKind kind;
    };

    QString Extension() const { return kind_ == StoreKind::Paradox ? ".DB" : ".dbf"; }

    // In a Paradox folder /data, "CUST" gives /data/CUST.DB and "cust.dbf" a dBase file; "a.b" is
    // taken as it stands only if that file exists, else it becomes a.b.DB. The file found need not
    // exist, which HasTable and CreateTable rely on.
    TableFile Find(const QString& table) const
    {
        const QString path =
            !table.isEmpty() && IsPathSeparator(table.front()) ? table : JoinPath(path_, table);
        const QString extension = ExtractFileExt(table).toLower();
        if (extension == ".db" || extension == ".dbf")
            return {ExpandFileName(path), extension == ".db" ? StoreKind::Paradox : StoreKind::DBase};
        return {ExpandFileName(!extension.isEmpty() && FileExists(path) ? path : path + Extension()), kind_};
    }

    // Goes by the file's own directory, as a name that starts with a separator may lead outside
    // path_.
    static std::shared_ptr<TableFolder> FolderOf(const TableFile& file)
    {
        return TableFolder::At(ExtractFileDir(file.path));
    }

    // Must stay declared before folder_, whose initializer reads it.
    QString path_;
    StoreKind kind_;
    std::shared_ptr<TableFolder> folder_;
};

} // namespace

std::shared_ptr<Database> Database::Paradox(const QString& folder)
{
    return std::make_shared<FolderDatabase>(folder, StoreKind::Paradox);
}

std::shared_ptr<Database> Database::DBase(const QString& folder)
{
    return std::make_shared<FolderDatabase>(folder, StoreKind::DBase);
}

} // namespace kib
