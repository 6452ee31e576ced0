#include "kernel/text/line_tokenizer.h"
#include "kernel/text/parameter_file.h"
#include "platform/core/text_file.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;

TEST(LineTokenizer, ReadsNumbersUntilTheFlagIsSet)
{
    TCtiRadekClass line("12, -3;x+4");
    EXPECT_THAT((std::array{line.DejLongInt(), line.DejLongInt(), line.DejLongInt()}),
                ElementsAre(12, -3, 4));
    EXPECT_FALSE(line.DosloKChybe());
    line.DejLongInt();
    line.ZnovuOdZacatkuRadku();
    EXPECT_EQ(line.DejLongInt(), 0);
    EXPECT_TRUE(line.DosloKChybe());

    line.NovyString("x=-.5~~~~  ano --5");
    EXPECT_EQ(line.DejExtended(), -0.5);
    EXPECT_EQ(line.DejDekodovanyReal(), 1677721.5);
    EXPECT_TRUE(line.DejBoolean());
    EXPECT_EQ(line.DejInteger(), 0);
    EXPECT_TRUE(line.DosloKChybe());
}

TEST(LineTokenizer, ReadsQuotedTexts)
{
    TCtiRadekClass line("'it''s' x 'open");
    bool quoted = false;
    EXPECT_EQ(line.DejParametrStr(&quoted), "it's");
    EXPECT_TRUE(quoted);
    EXPECT_EQ(line.DejChar(), u' ');
    EXPECT_EQ(line.DejParametrStr(&quoted), "x");
    EXPECT_FALSE(quoted);
    EXPECT_EQ(line.DejStringMeziApostrofy(), "open");
    EXPECT_TRUE(line.KonecRadku());
}

TEST(LineTokenizer, SingleStepsEndAtThe254thCharacter)
{
    TCtiRadekClass line(QString(300, u'x'));
    for (int i = 0; i < 253; ++i)
        line.DejChar();
    EXPECT_FALSE(line.DosloKChybe());
    EXPECT_EQ(line.DejChar(), u'x');
    EXPECT_TRUE(line.DejChar().isNull());
}

TEST(ParameterFile, ClassifiesLines)
{
    const test::TempFolder folder;
    TCteniParametru reader(folder.Write("a.txt", "; c\n[ Styl ]\n[a[b] c]\nname\nL=" + QByteArray(300, 'J') +
                                                     "\nVyska = 2.5 \n"));
    EXPECT_THAT(reader.DejRadek(), FieldsAre(false, false, false, "", ""));
    EXPECT_THAT(reader.DejRadek(), FieldsAre(false, true, false, "", "STYL"));
    EXPECT_EQ(reader.DejRadek().HodnotaParametru, "A[B]C");
    EXPECT_THAT(reader.DejRadek(), FieldsAre(true, false, false, "NAME", ""));
    EXPECT_EQ(reader.DejRadek().HodnotaParametru.size(), 250);
    EXPECT_TRUE(reader.DejBooleanParametr());
    reader.DejLongIntParametr();
    EXPECT_TRUE(reader.BylaChybaParametru());
    for (int repeat = 0; repeat < 2; ++repeat)
        EXPECT_THAT(reader.DejRadek(), FieldsAre(true, false, true, "VYSKA", "2.5"));
    EXPECT_EQ(reader.DejExtendedParametr(), 2.5);
    EXPECT_FALSE(reader.BylaChybaParametru());

    EXPECT_FALSE(TCteniParametru(folder.Write("empty.txt", "")).SouborOK());
    EXPECT_FALSE(TCteniParametru(folder.Path("missing.txt")).SouborOK());
}

TEST(ParameterFile, DefinitionInfoHasWideLinesEndedByCarriageReturns)
{
    const test::TempFolder folder;
    TCtiDefInfa reader(
        folder.Write("a.def", EncodeText(u"[ text  Příliš ]\r\na\nb\r", TextEncoding::Utf16LE)));
    EXPECT_THAT(reader.DejRadek(), FieldsAre(true, false, "Příliš"));
    EXPECT_EQ(reader.Funkce(), "TEXT");
    EXPECT_THAT(reader.DejRadek(), FieldsAre(false, true, "ab"));
}

} // namespace
} // namespace kib
