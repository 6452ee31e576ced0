/*
 * Saves element trees to model files and loads them again, then feeds the loader files composed by
 * hand, cut short or altered. TStored supplies published properties of several kinds, and the
 * ModelFile fixture supplies the sample tree, the writer of hand-made records and a temporary
 * folder. Losses that the loader can live with show up as protocol lines and in LoadLosses, while
 * a broken stream ends in EBadStream.
 */
#include "kernel/class_registry.h"
#include "kernel/model_file/loader.h"
#include "kernel/model_file/saver.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"
#include "platform/core/safe_file.h"
#include "tests/support/test_support.h"
#include "tests/support/test_world.h"

#include <random>

namespace kib {
namespace {

using testing::ElementsAre;

// An element whose defaults for age and note are neither zero nor empty, so a saved 0 or empty
// text that got lost on the way would show as 80 or "výchozí" after loading.
class TStored : public TOwnerEntity {
    KIB_CLASS(TStored, TOwnerEntity)

public:
    int FAge = 80;
    QString FNote = "výchozí";
    double FArea = 0;
    QChar FLetter;
    QByteArray FPacked;
    // Published as a plain field, so setting it does not make the element a child, unlike FPart.
    Ref<TElement> FOther;
    /// Held as a child, as a line holds its record of properties.
    Ref<TElement> FPart;
    // Makes the getter of Area throw, which breaks off a save while it is collecting values. It is
    // not published itself.
    bool failing = false;
};

KIB_PUBLISH(TStored, "Tests")
{
    p.Field("Age", &TStored::FAge);
    p.Field("Note", &TStored::FNote);
    p.Property(
        "Area", [](TStored& e) { return e.failing ? throw Error("selhání") : e.FArea; }, &TStored::FArea);
    p.Field("Letter", &TStored::FLetter);
    p.Field("Packed", &TStored::FPacked);
    p.Field("Other", &TStored::FOther);
    // Setting Part also adds the element as a child. A file can therefore create ownership through
    // a property, which is how a ring of owners could arise.
    p.Property("Part", &TStored::FPart, [](TStored& stored, TElement* part) {
        stored.FPart = part;
        stored.AddElement(part);
    });
}

const QString kCzech = "Příliš žluťoučký kůň";

struct ModelFile : testing::Test, test::TestWorld {
    // The loader finds classes by the name written in the file, so TStored has to be registered
    // before a test loads anything.
    ModelFile() { RegisterZarnoClasses<TStored>(); }

    /// Two owners of one child; both refer to an element outside the tree.
    static void SaveSample(const QString& path)
    {
        const auto outside = New<TStringListElement>();
        outside->AddNameString("klíč", kCzech);
        outside->SetID(1); // As if an earlier save had numbered it.
        const auto root = New<TOwnerEntity>();
        auto* first = root->AddNamed<TStored>("první");
        auto* second = root->Add<TStored>();
        // The same child goes under both owners, and must come back as one object. Its 300
        // characters need a length that does not fit in one byte.
        second->AddElement(first->Add<TStringElement>("žžž", QString(300, 'x')));
        first->FAge = 0;
        first->FNote.clear();
        first->FArea = -0.1;
        first->FLetter = u'ř';
        // The size is passed because the data starts with a zero byte, at which a plain C string
        // would end.
        first->FPacked = QByteArray("\0\1\2", 3);
        first->FOther = second->FOther = outside.Get();
        SaveModel(*root, path);
    }

    static bool IsSample(const QString& path)
    {
        // Shared elements are compared by pointer, so two equal copies in place of one shared
        // element would fail.
        const auto root = OwnedAs<TOwnerEntity>(LoadModel(path));
        const auto* first = As<TStored>(root->FindElementName("první"));
        const auto* second = As<TStored>(root->Get(1));
        return first->FAge == 0 && first->FNote.isEmpty() && first->FArea == -0.1 && first->FLetter == u'ř' &&
               first->FPacked.size() == 3 && second->FAge == 80 && first->Get(0) == second->Get(0) &&
               first->Get(0)->GetPropertyStringByName("NameIsValue") == "žžž=" + QString(300, 'x') &&
               first->FOther == second->FOther && first->FOther->GetPropertyStringByName("klíč") == kCzech;
    }

    /// Writes a file by hand: `records` fills the outer list.
    QString Compose(const std::function<void(ValueWriter&)>& records)
    {
        // A file is the raw mark, three strings, of which the third is the comment, and then one
        // list with all the records.
        ValueWriter writer;
        writer.WriteRaw("ZRN0");
        for (const char* text : {"KIB", "3", "poznámka"})
            writer.WriteString(text);
        writer.WriteListBegin();
        records(writer);
        writer.WriteListEnd();
        return folder.Write("composed.zrn", writer.TakeBytes());
    }

    /// "[" and "]" stand for the ends of a list.
    static void Write(ValueWriter& writer, std::initializer_list<Value> values)
    {
        // The C++ type of each value picks the writer's call: 10 goes out as an integer, 2.5 as a
        // float and "1.25" as a string. The two bracket texts are taken as list ends, so they
        // cannot be written as strings here.
        for (const Value& value : values) {
            if (value == Value("["))
                writer.WriteListBegin();
            else if (value == Value("]"))
                writer.WriteListEnd();
            else if (value.GetType() == Value::Type::Integer)
                writer.WriteInteger(static_cast<int>(value.ToInteger()));
            else if (value.GetType() == Value::Type::Float)
                writer.WriteFloat(value.ToFloat());
            else
                writer.WriteString(value.ToText());
        }
    }

    // Must stay declared before path, whose initializer uses it.
    test::TempFolder folder;
    const QString path = folder.Path("model.zrn");
};

TEST_F(ModelFile, AnotherProcessLoadsTheTreeEqual)
{
    // The sample is saved in a child process, so the loader here cannot lean on elements or
    // numbers left in memory by the save.
    EXPECT_EXIT((SaveSample(path), std::_Exit(0)), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(IsSample(path));
    EXPECT_THAT(prompt.ProtocolLines(), ElementsAre());
}

TEST_F(ModelFile, ReferenceBackwardsResolvesAndForwardsReadsAsNone)
{
    const auto root = New<TOwnerEntity>();
    auto* first = root->Add<TStored>();
    auto* second = root->Add<TStored>();
    first->FOther = second;
    second->FOther = first;
    SaveModel(*root, path);

    const auto loaded = OwnedAs<TEntity>(LoadModel(path));
    // The first element is read before the second exists, so its reference is dropped with a
    // protocol line; the one pointing back finds its target.
    EXPECT_EQ(As<TStored>(loaded->Get(0))->FOther, nullptr);
    EXPECT_EQ(As<TStored>(loaded->Get(1))->FOther, loaded->Get(0));
    EXPECT_THAT(prompt.ProtocolLines(), ElementsAre("Loader Error: TStored ClassProperty Other"));
}

TEST_F(ModelFile, ClassesThatHaveChangedLoadWithProtocolLines)
{
    // A class record is -1, the name, the class number and pairs of property name and type. An
    // element record is the class number, its own number, pairs of property index and value, and
    // then its children by number. The last element is the root.
    const QString file = Compose([](ValueWriter& w) {
        Write(w, {-1, "TStored", 0, "[", "Gone", 10, "Age", 4, "Note", 1, "Area", 10, "Other", 1, "]"});
        Write(w, {0, 0, "[", 0, "x", 1, 2.5, 2, 7, 3, "1.25", 4, 9, "]", 0});
        Write(w, {-1, "TVanished", 1, "[", "Name", 10, "]", 1, 1, "[", 0, "kořen", "]", 1, "[", 0, "]"});
    });
    LoadLosses losses;
    const auto root = OwnedAs<TOwnerEntity>(LoadModel(file, &losses));
    const auto* stored = As<TStored>(root->Get(0));
    EXPECT_EQ(root->GetName(), "kořen");
    // Gone is the one counted as lost; Other, whose type does not fit, gets a protocol line but is
    // not in the total. The element of the unknown class still loads as an owner with its name and
    // child.
    EXPECT_EQ(losses.Text(), "neznámé třídy: 1, ztracené vlastnosti: 1");
    EXPECT_EQ(std::tuple(stored->FAge, stored->FNote, stored->FArea), std::tuple(2, "7", 1.25));
    EXPECT_THAT(prompt.ProtocolLines(),
                ElementsAre("TStored lost property: Gone",
                            "TStored property \"Age\" type conv.: tkFloat to tkInteger",
                            "TStored property \"Note\" type conv.: tkInteger to tkUString",
                            "TStored property \"Area\" type conv.: tkLString to tkFloat",
                            "TStored property \"Other\" type error: 1", "TVanished - Unknown class !"));

    const auto header = New<TLoadZRNInfo>(file);
    header->DoIt();
    EXPECT_EQ(header->FComment, "poznámka");
}

TEST_F(ModelFile, NoPropertyMakesAnElementOwnItsOwnOwner)
{
    const std::pair<const char*, std::function<void(ValueWriter&)>> cases[] = {
        {"itself",
         [](ValueWriter& w) {
             Write(w, {0, 0, "[", 0, 0, "]", 0});
         }},
        {"the element that embeds it",
         [](ValueWriter& w) {
             // Property 1, Other, holds an embedded element with number 1, whose property 0, Part,
             // names element 0, the one around it.
             Write(w, {0, 0, "[", 1, -2, "[", 0, 1, "[", 0, 0, "]", 0, "]", "]", 0});
         }},
    };
    for (const auto& [owner, records] : cases) {
        SCOPED_TRACE(owner);
        // Protocol lines pile up over both cases, so each case looks just at those added since
        // this point.
        const qsizetype linesBefore = prompt.ProtocolLines().size();
        const QString file = Compose([&](ValueWriter& w) {
            Write(w, {-1, "TStored", 0, "[", "Part", 7, "Other", 7, "]"});
            records(w);
        });
        LoadLosses losses;
        const auto root = OwnedAs<TStored>(LoadModel(file, &losses));
        // Without the ring the root is nobody's child, so it is freed here, with all that it keeps; the leak
        // check of the sanitizer build sees the rest.
        EXPECT_TRUE(root->Holders().empty());
        EXPECT_EQ(losses.lostProperties, 1);
        EXPECT_THAT(prompt.ProtocolLines().mid(linesBefore),
                    ElementsAre("Loader Error: TStored ClassProperty Part makes a ring of owners"));
    }
}

TEST_F(ModelFile, FileCannotGiveCommands)
{
    const QString victim = folder.Write("victim.txt", "data");
    const auto root = LoadModel(Compose([&](ValueWriter& w) {
        // The record gives a property named SaveToFile the path of an existing file; loading must
        // leave that file's bytes alone.
        Write(w, {-1, "TStringListElement", 0, "[", "SaveToFile", 10, "]", 0, 0, "[", 0, victim, "]", 0});
    }));
    EXPECT_EQ(test::ReadBytes(victim), "data");
}

TEST_F(ModelFile, OlderFormIsWrittenAndRead)
{
    const auto root = New<TOwnerEntity>();
    root->AddNamed<TNameElement>(kCzech);
    const auto saver = New<TSaver>(path);
    saver->SetInput(root);
    saver->DoIt();

    EXPECT_EQ(OwnedAs<TEntity>(LoadModel(path))->Get(0)->GetName(), kCzech);
    const auto header = New<TLoadZRNInfo>(path);
    header->DoIt();
    // LoadModel reads this form too, but the header reader answers it with error 3.
    EXPECT_EQ(header->FError, 3);
}

TEST_F(ModelFile, FailedSaveLeavesTheOldFile)
{
    SaveSample(path);
    const auto root = New<TStored>();
    root->failing = true;
    EXPECT_THROW(SaveModel(*root, path), Error);
    EXPECT_TRUE(IsSample(path));
    // The one file is the old model, so the broken save has left no partial file beside it.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ModelFile, DamageGivesAnErrorAndNeverACrash)
{
    SaveSample(path);
    const QByteArray whole = test::ReadBytes(path);
    // Cuts at 0, 7, 14 bytes and so on, always short of the whole file.
    for (qsizetype size = 0; size < whole.size(); size += 7)
        EXPECT_THROW((void)LoadModel(folder.Write("cut.zrn", whole.left(size))), EBadStream) << size;

    // A fixed seed gives the same changes in each run, so a failure can be repeated.
    std::mt19937 random(1);
    for (int round = 0; round < 1500; ++round) {
        QByteArray mutated = whole;
        // Odd rounds put in any byte, even rounds a value from 0 to 5. The result may still be a
        // valid file, so no error is demanded.
        mutated[random() % mutated.size()] = static_cast<char>(round % 2 ? random() : random() % 6);
        (void)Load(folder.Write("mutated.zrn", mutated));
    }

    const QString deep = Compose([](ValueWriter& w) {
        Write(w, {-1, "TEntity", 0, "[", "]", 0, 0, "[", "]", 0});
        // Each element owns the one before it, which makes a chain 100,000 deep although the
        // records lie flat in the file. The loader has to refuse it with an error instead of
        // running out of stack.
        for (int i = 1; i < 100'000; ++i)
            Write(w, {0, i, "[", "]", 1, "[", i - 1, "]"});
    });
    EXPECT_THROW((void)LoadModel(deep), EBadStream);
}

} // namespace
} // namespace kib
