// Script tools that create and convert tables, and open a plan.

#include "app/codelists/books/code_books.h"
#include "app/exchange/plan/plan_writer.h"
#include "app/scripttools/data/table_copy.h"
#include "app/scripttools/tool_library.h"
#include "app/storage/unit/forest_unit.h"
#include "kernel/text/path_utils.h"
#include "kernel/world.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/sqlite.h"
#include "platform/dataset/transaction.h"
#include "tables/field_elements.h"
#include "tables/table_definition.h"

namespace kib::scripttools {
namespace {

const QString kParadoxTables = "*.DB";

/// Copies a Paradox plan, and the decree folder beside it, into one SQLite file. Each folder is copied whole
/// or not at all.
class TVoqToSQLite : public TResultTool {
    KIB_CLASS(TVoqToSQLite, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"VoqDirectory", "FileName"}; }
    void DoIt() override
    {
        // The result is "0" for success, "1" for a missing plan folder and "2" when copying a
        // folder failed. CopyFolder writes it only on failure, so a good second folder does not
        // hide a bad first one.
        FResult = "0";
        if (!DirectoryExists(FVoqDirectory)) {
            FResult = "1";
            return ShowMessage("Složka voqu neexistuje!");
        }
        FVoqDirectory = WithTrailingSeparator(FVoqDirectory);
        // Relies on the separator added just above: "plan/" gives "plan/../PHS", the folder beside
        // the plan.
        const QString decreeFolder = FVoqDirectory + "../PHS";
        ProgressScope progress(*this, "Paradox ToSQLite " + FVoqDirectory, 0);
        SetProgressText("Čtení složky ...");
        // The count covers both folders, because the two CopyFolder calls step the same progress.
        SetMaxProgress(ListFiles(FVoqDirectory, kParadoxTables).size() +
                       ListFiles(decreeFolder, kParadoxTables).size());
        CopyFolder(FVoqDirectory, "VOQ", {}, progress);
        // The prefix keeps the decree tables apart. CopyParadoxToSqlite appends to an existing
        // table, so a name found in both folders would otherwise mix their rows.
        CopyFolder(decreeFolder, "PHS", "phs_", progress);
    }

private:
    void CopyFolder(const QString& folder, const QString& label, const QString& prefix,
                    ProgressScope& progress)
    {
        // The error is caught for each folder, so a failure in the plan folder does not stop the
        // decree folder from being tried.
        try {
            SqliteConnection database(FFileName, SqliteMode::Create);
            // Declared after the connection and so destroyed before it: an uncommitted transaction
            // ends while its database is still open.
            Transaction transaction(database);
            for (const QString& file : ListFiles(folder, kParadoxTables)) {
                progress.Step();
                SetProgressText(label + ' ' + file);
                // PS.DB becomes the table "ps", or "phs_ps" with the prefix. The lower case is
                // needed, because the padded codes are recognised by the lower-case table name.
                CopyParadoxToSqlite(JoinPath(folder, file), database,
                                    prefix + ChangeFileExt(file, {}).toLower());
            }
            // Reached only when every file of the folder has been copied.
            transaction.Commit();
        } catch (const Error& error) {
            FResult = "2";
            ShowMessage(error.Text() + "::: ");
        }
    }

    QString FVoqDirectory;
    QString FFileName;
};

KIB_PUBLISH(TVoqToSQLite, "t_RynPro1")
{
    p.Field("VoqDirectory", &Self::FVoqDirectory);
    p.Field("FileName", &Self::FFileName);
}

void AddFieldElement(TEntity& definition, const FieldDef& field)
{
    definition.AddNamed<TDBFieldDefElement>(field.name)->SetByDbfFieldDef(field);
}

class TDBTableDefinitionFromFile : public TTool {
    KIB_CLASS(TDBTableDefinitionFromFile, TTool)

public:
    // Whatever the position of an argument, it is the file name.
    QString NumberToPropertyName(int) override { return "FileName"; }
    void DoIt() override
    {
        Owned<TOwnerEntity> definition = New<TOwnerEntity>();
        for (const FieldDef& field : NactiDefiniciZeSouboru(FFileName))
            AddFieldElement(*definition, field);
        // A file that yields no fields gives a null output, and the empty definition ends with its
        // handle.
        SetOutput(definition->NoElements() ? nullptr : definition.Release());
    }

private:
    QString FFileName;
};

KIB_PUBLISH(TDBTableDefinitionFromFile, "t_RynPro1")
{
    p.Field("FileName", &Self::FFileName);
}

// Arguments are gathered first and the table is made in DoIt. Field definitions collect as
// elements of the part DBF_Def, and a file name in their place is kept for CreateByFile.
class TCreateTable : public TResultTool {
    KIB_CLASS(TCreateTable, TResultTool)

public:
    QString NumberToPropertyName(int number) override
    {
        // The first argument names the table, and those after it go to NextFieldDef one by one.
        return RepeatingLast({"TableName", "NextFieldDef"}, number);
    }
    void DoIt() override
    {
        // A text that SetNextFieldDef could not parse has already set FError, so no table is made
        // and the result is "3".
        if (FError == kDone)
            FError = CreateTable();
        FResult = QString::number(FError);
    }

private:
    // Scripts receive these as the numbers 0 to 3, so a new code belongs at the end.
    enum Code { kDone, kIncomplete, kUnfitDefinitionFile, kUnfitField };

    TOwnerEntity* GetDBFDefinition() { return NamedPart<TOwnerEntity>("DBF_Def"); }

    void SetNextFieldDef(const QString& text)
    {
        // The extension is looked for anywhere in the text and before parsing, so a text
        // containing ".DBF" is never taken for a field. With several file names the last one
        // counts.
        if (const QString upper = text.toUpper(); upper.contains(".CRT") || upper.contains(".DBF"))
            FCRTFileName = upper;
        else if (const auto field = ParseFieldDefinition(text))
            AddFieldElement(*GetDBFDefinition(), *field);
        else
            FError = kUnfitField;
    }

    Code CreateTable()
    {
        if (FTableName.isEmpty())
            return kIncomplete;
        // A definition file wins over single field definitions, which are then ignored.
        if (!FCRTFileName.isEmpty())
            return CreateByFile();
        std::vector<FieldDef> fields;
        for (const auto* field : GetDBFDefinition()->ElementsOf<TDBFieldDefElement>())
            fields.push_back(
                {field->GetName(), field->FField_DataType, field->FField_Size, field->FField_Precision});
        // A table name without any field counts as incomplete, just as a missing name does.
        if (fields.empty())
            return kIncomplete;
        CreateDBaseTable(FTableName, fields);
        return kDone;
    }

    Code CreateByFile() const
    {
        const std::vector<FieldDef> fields = NactiDefiniciZeSouboru(GetAbsolutePath(FCRTFileName));
        if (fields.empty())
            return kUnfitDefinitionFile;
        // An Error while making the table gives the same code as a file without fields, so code 2
        // does not tell the two apart.
        try {
            CreateDBaseTable(FTableName, fields);
            return kDone;
        } catch (const Error&) {
            return kUnfitDefinitionFile;
        }
    }

    QString FTableName;
    QString FCRTFileName;
};

KIB_PUBLISH(TCreateTable, "t_RynPro1")
{
    p.Field("TableName", &Self::FTableName);
    p.Field("CRTFileName", &Self::FCRTFileName);
    // A command, not a stored value: each write runs SetNextFieldDef and so adds one more
    // definition.
    p.Command("NextFieldDef", &Self::SetNextFieldDef);
    p.Computed("DBFDefinition", &Self::GetDBFDefinition).Public();
}

class TConvert_DB_to_DBF_InDirectory : public TTool {
    KIB_CLASS(TConvert_DB_to_DBF_InDirectory, TTool)

public:
    QStringList PositionalProperties() const override { return {"Directory", "OutDirectory"}; }
    void DoIt() override
    {
        // The existence of the folder is all that FError tells here: 0 if it is there, 1 if not,
        // and then nothing is created.
        FError = DirectoryExists(FDirectory) ? 0 : 1;
        if (FError != 0)
            return;
        const QStringList files = ListFiles(FDirectory, kParadoxTables);
        ProgressScope progress(*this, FComment + ' ' + FDirectory, files.size());
        FDirectory = WithTrailingSeparator(FDirectory);
        // An empty OutDirectory means a folder DBF inside the source, so "plan" gives "plan/DBF/".
        // The resolved path is written back to the field, and a later run starts from it.
        FOutDirectory = WithTrailingSeparator(
            GetAbsolutePath(FDirectory, FOutDirectory.isEmpty() ? "DBF" : FOutDirectory));
        ForceDirectories(FOutDirectory);
        int remaining = files.size();
        for (const QString& file : files) {
            SetProgressText(file);
            // The position counts down: three files give 3, 2 and 1.
            progress.MoveTo(remaining--);
            // PS.DB becomes PS.DBF and ps.db ps.dbf: where a file system tells cases apart, GDAL and other
            // programs take PS.DBf for no dBase table.
            const QString target = file.chopped(2) + (file.endsWith("DB") ? "DBF" : "dbf");
            // An error here ends the run, while the tables already converted stay in the output
            // folder.
            CopyParadoxToDBase(FDirectory + file, FOutDirectory + target);
        }
    }

private:
    QString FDirectory;
    QString FOutDirectory;
    QString FComment;
};

KIB_PUBLISH(TConvert_DB_to_DBF_InDirectory, "t_VOQUtils")
{
    p.Field("Directory", &Self::FDirectory);
    p.Field("OutDirectory", &Self::FOutDirectory);
    p.Field("Comment", &Self::FComment);
}

/// Opens a plan as a unit of the object model, at its first compartment and ready to be exported.
class TCreateLesniCelek : public TTool {
    KIB_CLASS(TCreateLesniCelek, TTool)

public:
    QStringList PositionalProperties() const override { return {"Directory", "RW"}; }
    void DoIt() override
    {
        // Cleared first, so that a folder without plan data leaves a null output and not the unit
        // of an earlier run.
        SetOutput(nullptr);
        const Owned<TLesniCelek> unit = New<TLesniCelek>();
        // Has to come first, because the kind of data it finds decides whether the plan is opened
        // at all and whether the voq98 step below applies.
        unit->NajdiTypDatLHP(false, FDirectory, false, FRW, true, false);
        if (unit->GetTypDatLHP() == TTypDatLHP::NeniLHP)
            return ShowMessage("V adresáři \"" + FDirectory + "\" nejsou data LHP");
        unit->nactiPrvniOddeleni();
        unit->LoadCodeBooks(false);
        // Follows LoadCodeBooks, so the extra assignment for voq98 works on code books that are
        // already loaded.
        if (unit->GetTypDatLHP() == TTypDatLHP::voq98)
            unit->PriradCiselnik_DB98();
        unit->CiselZarno()->MZDHospSoubMN()->SmazVsechnyPrvkyVMnozine();
        // Turned on only after the set above has been emptied. This tool does not turn it off
        // again.
        SbiratMZDHospSoub = true;
        // The unit joins the object model before it is handed out, as the local handle ends with
        // this call.
        WorldOfOrScoped(this).GetObjectModel()->AddElement(unit);
        SetOutput(unit);
    }

private:
    QString FDirectory;
    /// Despite its name, true opens the plan for reading only.
    bool FRW = false;
};

KIB_PUBLISH(TCreateLesniCelek, "t_VOQUtils")
{
    p.Field("Directory", &Self::FDirectory);
    p.Field("RW", &Self::FRW);
}

} // namespace

void RegisterTableTools()
{
    // Scripts can use a tool of this group only once it is registered, so a new class has to be
    // added to this list.
    RegisterZarnoClasses<TVoqToSQLite, TDBTableDefinitionFromFile, TCreateTable,
                         TConvert_DB_to_DBF_InDirectory, TCreateLesniCelek>();
}

} // namespace kib::scripttools
