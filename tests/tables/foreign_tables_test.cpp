#include "kernel/global_settings.h"
#include "platform/core/date_time.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/scoped_value.h"
#include "platform/core/scripted_prompt.h"
#include "tables/register.h"
#include "tables/table_element.h"
#include "tests/support/paradox_fixtures.h"
#include "tests/support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace kib::test {
namespace {

/// A new value, as text, for one field of one row.
struct Change {
    int row;
    int column;
    QString text;
};

/// A value other than the row's for the first column after the key that takes one.
std::optional<Change> ChooseChange(const QString& path, int row)
{
    Dataset table(path);
    table.Open();
    table.SetRecNo(row + 1);
    for (int column = int(SplitFieldList(table.Schema().key).size()); column < table.FieldCount(); ++column) {
        const Field field = table.FieldAt(column);
        switch (field.Type()) {
        case FieldType::Text:
            return Change{row, column, field.AsString().startsWith(u'Q') ? "R" : "Q"};
        case FieldType::SmallInt:
        case FieldType::Integer:
            return Change{row, column, QString::number(field.AsInteger() + 1)};
        case FieldType::Float:
            return Change{row, column, FloatToStr(field.AsFloat() + 1)};
        case FieldType::Boolean:
            return Change{row, column, field.AsBoolean() ? "False" : "True"};
        case FieldType::Date:
            return Change{row, column, DateToStr(std::trunc(field.AsDateTime()) + 1)};
        default:
            continue;
        }
    }
    return std::nullopt;
}

/// As a script does it.
void ChangeThroughTheScriptElement(const QString& path, const Change& change)
{
    const auto table = New<TDBTableElement>();
    table->SetFileName(path);
    table->SetPropertyStringByName("Active", "True");
    table->SetPropertyIntByName("RecNo", change.row + 1);
    table->SetPropertyStringByName("Next", "False");
    table->SetPropertyStringByName("Edit", "True");
    table->GetFields()->Get(change.column)->SetPropertyStringByName("Value", change.text);
    table->SetPropertyStringByName("StoreFields", "True");
    table->SetPropertyStringByName("Post", "True");
    table->SetPropertyStringByName("Active", "False");
}

void ChangeThroughTheDataset(const QString& path, const Change& change)
{
    Dataset table(path);
    table.Open();
    table.SetRecNo(change.row + 1);
    table.Edit();
    table.FieldAt(change.column).SetString(change.text);
    table.Post();
    table.Close();
}

QByteArray MemoBytes(const QString& path)
{
    const QString memoFile = ChangeFileExt(path, ".MB");
    return FileExists(memoFile) ? ReadBytes(memoFile) : QByteArray();
}

/// What pxlib reads, and the memo file, are as they were but for the one value.
void ExpectOnlyChanged(const QString& path, const PxTable& before, const QByteArray& memos,
                       const Change& change)
{
    const PxTable after(path);
    EXPECT_EQ(after.codePage, before.codePage);
    EXPECT_EQ(after.autoIncrement, before.autoIncrement);
    EXPECT_EQ(after.encryption, before.encryption);
    EXPECT_EQ(MemoBytes(path), memos);
    ASSERT_EQ(after.records.size(), before.records.size());
    for (int row = 0; row < int(before.records.size()); ++row) {
        for (int column = 0; column < int(before.fieldSizes.size()); ++column) {
            if (row == change.row && column == change.column)
                EXPECT_NE(after.Field(row, column), before.Field(row, column));
            else
                ASSERT_EQ(after.Field(row, column), before.Field(row, column)) << row << ' ' << column;
        }
    }
    Dataset table(path);
    table.Open();
    table.SetRecNo(change.row + 1);
    EXPECT_EQ(table.FieldAt(change.column).AsString(), change.text);
}

class ForeignTablesTest : public testing::Test {
protected:
    ForeignTablesTest() { RegisterMesk(); }

    /// Edits one row through the script element and another through the dataset layer.
    void EditEach(const QStringList& files)
    {
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            const QString path = folder_.Path(file);
            Dataset table(path);
            table.Open();
            const int rows = table.RecordCount();
            table.Close();
            const auto viaScript = ChooseChange(path, rows - 1);
            const auto viaDataset = ChooseChange(path, 0);
            ASSERT_TRUE(viaScript && viaDataset);
            const QByteArray memos = MemoBytes(path);

            const PxTable original(path);
            ChangeThroughTheScriptElement(path, *viaScript);
            ExpectOnlyChanged(path, original, memos, *viaScript);
            const PxTable edited(path);
            ChangeThroughTheDataset(path, *viaDataset);
            ExpectOnlyChanged(path, edited, memos, *viaDataset);
            EXPECT_EQ(prompt_.Texts().join(u'\n'), "");
        }
    }

    /// Another program's Paradox table of the name, its rows "a" and "b" keyed 7 and 9 and its counter at 9, opened
    /// as a script opens it.
    Owned<TDBTableElement> OpenKeyedTable(const QString& name)
    {
        const QString path = folder_.Path(name);
        MakePxTable(path, {{"NAME", pxfAlpha, 10}, {"ID", pxfAutoInc, 4}},
                    {{QByteArray("a"), 7}, {QByteArray("b"), 9}});
        PatchFile(path, paradox::kAutoIncrement, LittleEndian(9, 4));
        auto table = New<TDBTableElement>();
        table->SetFileName(path);
        table->SetPropertyStringByName("Active", "True");
        return table;
    }

    TempFolder folder_;
    ScriptedPrompt prompt_;
    ScopedValue<bool> paradox_{NoBDE, false};
    ScopedValue<bool> transliteration_{DBTransLiterate, false};
};

// A script that clears a row's fields, sets its name and stores them leaves the row's autoincrementing key as it
// was, where the cleared key would be written as empty, so that the rows so edited would share it; a row that the
// script appends is numbered on from the counter.
TEST_F(ForeignTablesTest, AScriptThatClearsARowsFieldsKeepsItsAutoincrementedKey)
{
    const QString path = folder_.Path("KEYS.DB");
    const auto table = OpenKeyedTable("KEYS.DB");
    for (const char* name : {"buk", "dub"}) {
        table->SetPropertyStringByName("Edit", "True");
        table->ClearFields();
        table->GetFields()->Get(0)->SetPropertyStringByName("Value", name);
        table->SetPropertyStringByName("StoreFields", "True");
        table->SetPropertyStringByName("Post", "True");
        table->SetPropertyStringByName("Next", "True");
    }
    table->SetPropertyStringByName("Append", "True");
    table->ClearFields();
    table->GetFields()->Get(0)->SetPropertyStringByName("Value", "lip");
    table->SetPropertyStringByName("StoreFields", "True");
    table->SetPropertyStringByName("Post", "True");
    table->SetPropertyStringByName("Active", "False");

    const PxTable after(path);
    EXPECT_EQ(after.autoIncrement, 10);
    Dataset read(path);
    read.Open();
    std::vector<std::pair<qint64, QString>> rows;
    for (; !read.Eof(); read.Next())
        rows.emplace_back(read["ID"].AsInteger(), read["NAME"].AsString());
    EXPECT_EQ(rows, (std::vector<std::pair<qint64, QString>>{{7, "buk"}, {9, "dub"}, {10, "lip"}}));
    EXPECT_EQ(prompt_.Texts().join(u'\n'), "");
}

// A script that appends a row and then copies a key into a row that is there, as it copies rows between tables,
// numbers the rows that it appends after that past the key, so that no two rows share a number.
TEST_F(ForeignTablesTest, AScriptsRowsAppendedAfterACopiedKeyCountOnPastIt)
{
    const QString path = folder_.Path("COPIED.DB");
    const auto table = OpenKeyedTable("COPIED.DB");
    const auto append = [&](const char* name) {
        table->SetPropertyStringByName("Append", "True");
        table->ClearFields();
        table->GetFields()->Get(0)->SetPropertyStringByName("Value", name);
        table->SetPropertyStringByName("StoreFields", "True");
        table->SetPropertyStringByName("Post", "True");
    };
    append("x");
    table->SetPropertyStringByName("RecNo", "1");
    table->RestoreFields();
    table->SetPropertyStringByName("Edit", "True");
    table->GetFields()->Get(1)->SetPropertyStringByName("Value", "11");
    table->SetPropertyStringByName("StoreFields", "True");
    table->SetPropertyStringByName("Post", "True");
    append("y");
    table->SetPropertyStringByName("Active", "False");

    EXPECT_EQ(PxTable(path).autoIncrement, 12);
    Dataset read(path);
    read.Open();
    std::vector<std::pair<qint64, QString>> rows;
    for (; !read.Eof(); read.Next())
        rows.emplace_back(read["ID"].AsInteger(), read["NAME"].AsString());
    EXPECT_EQ(rows, (std::vector<std::pair<qint64, QString>>{{11, "a"}, {9, "b"}, {10, "x"}, {12, "y"}}));
    EXPECT_EQ(prompt_.Texts().join(u'\n'), "");
}

// A script that only copies a key into a row that is there, and appends nothing, leaves the counter that other
// programs number their rows by past that key, so that their next row does not take it again. A number below the
// counter leaves it as it was.
TEST_F(ForeignTablesTest, AKeyCopiedIntoARowRaisesTheCounterOfOtherProgramsWithoutARowAppended)
{
    const std::vector<std::pair<QString, int>> cases = {{"11", 11}, {"-5", 9}, {"8", 9}};
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [key, counter] = cases[i];
        SCOPED_TRACE(key.toStdString());
        const QString name = QString("KEYED%1.DB").arg(i);
        const auto table = OpenKeyedTable(name);
        table->SetPropertyStringByName("RecNo", "1");
        table->RestoreFields();
        table->SetPropertyStringByName("Edit", "True");
        table->GetFields()->Get(1)->SetPropertyStringByName("Value", key);
        table->SetPropertyStringByName("StoreFields", "True");
        table->SetPropertyStringByName("Post", "True");
        table->SetPropertyStringByName("Active", "False");

        EXPECT_EQ(PxTable(folder_.Path(name)).autoIncrement, counter);
        EXPECT_EQ(prompt_.Texts().join(u'\n'), "");
    }
}

TEST_F(ForeignTablesTest, OurFixturesChangeOnlyWhereTheyAreEdited)
{
    EditEach(MakeForeignTables(folder_.Path()));
}

/// Tables that other software wrote. KIB_PARADOX_SAMPLES names their folder.
TEST_F(ForeignTablesTest, SamplesChangeOnlyWhereTheyAreEdited)
{
    const QDir samples(qEnvironmentVariable("KIB_PARADOX_SAMPLES", SourcePath("../shared/samples/paradox")));
    if (!samples.exists())
        GTEST_SKIP() << "no sample tables";
    for (const QString& file : samples.entryList(QDir::Files))
        folder_.Write(file, ReadBytes(samples.filePath(file)));
    EditEach(samples.entryList({"*.db"}, QDir::Files));
}

} // namespace
} // namespace kib::test
