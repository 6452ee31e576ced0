#include "kernel/global_settings.h"
#include "kernel/text/czech_letters.h"
#include "kernel/text/path_utils.h"
#include "kernel/text/string_utils.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

namespace kib {
namespace {

using testing::FieldsAre;

TEST(StringUtils, NumbersTakeEitherSeparator)
{
    EXPECT_EQ(StrToExtended(u"2,5"), 2.5);
    EXPECT_EQ(StrToExtended(u"2.5"), 2.5);
    EXPECT_FALSE(StringIsFloat(u"1.234,5"));
    EXPECT_EQ(StrToExtended(u""), 0);
    EXPECT_EQ(ExtendedToStr(12.75), "12,75");
    const ScopedValue dot(DotDecimalSeparator, true);
    EXPECT_EQ(ExtendedToStr(12.75), "12.75");
}

TEST(StringUtils, IntegersAndRounding)
{
    EXPECT_EQ(StringToInteger(u"abc-12x5"), 12);
    EXPECT_EQ(StringToInteger(u"99999999999"), 0);
    EXPECT_EQ(IntToStrZ(7, 3, true), "007");
    EXPECT_EQ(IntToPrezStr(1004567), "1 004 567");
    EXPECT_EQ(IntToPrezStr(-123), "-123");
    EXPECT_EQ(Simple_RoundTo(1.005, -2), 1.01);
    EXPECT_EQ(Simple_RoundTo(-250, 2), -300);
    // Beyond the digits and the range of a double.
    EXPECT_EQ(Simple_RoundTo(1e300, -10), 1e300);
    EXPECT_EQ(Simple_RoundTo(0, -400), 0);
    EXPECT_EQ(Simple_RoundTo(2.5, INT_MIN), 2.5);
    EXPECT_EQ(Simple_RoundTo(-7e300, INT_MAX), 0);
    EXPECT_EQ(GetNameEndNumber(u"LAYER12"), 12);
    EXPECT_EQ(GetNameEndNumber(u"12"), 0);
    EXPECT_EQ(GetNameWithoutNumber(u"LAYER"), "");
    EXPECT_THROW(GetNameEndNumber(u"L99999999999"), ConvertError);
}

TEST(StringUtils, RomanNumerals)
{
    EXPECT_EQ(IntegerToRome(1994), "MCMXCIV");
    EXPECT_EQ(IntegerToRome(499), "XDIX");
    EXPECT_EQ(RomeToInteger(u"iix"), 8);
    for (int number = 0; number <= 4000; ++number)
        ASSERT_EQ(RomeToInteger(IntegerToRome(number)), number);
}

TEST(StringUtils, Splitting)
{
    EXPECT_THAT(StringAsParameter(u"  A = 1 = 2 "), FieldsAre("A", "1 = 2", true));
    EXPECT_THAT(StringAsParameter(u"\tabc "), FieldsAre("\tabc", "", false));
    EXPECT_THAT(StringAsTwoParamsWS(u" a,", u','), FieldsAre(" a", "", true));
    EXPECT_THAT(StringAsParameterIgnoreBlock(u"'a=b' 'c=d'", u"'"), FieldsAre("'a=b' 'c", "d'", true));
    EXPECT_THAT(StringAsParameterIgnoreBlock(u"a='b", u"'"), FieldsAre("a", "'b", true));
    EXPECT_THAT(StringAsParameterIgnoreBlock(u"'a=b", u"'"), FieldsAre("'a=b", "", false));
    EXPECT_THAT(ReadToDelimiter(u"a; b,c", u",;", 2), FieldsAre(" b", QChar(u','), 5));
    EXPECT_THAT(ReadToDelimiterWithoutWS(u"a; b", u";", 2), FieldsAre("b", QChar(), 5));
    EXPECT_THAT(ReadToDelimiter(u"a;", u";", 2), FieldsAre("", QChar(), 3));
}

TEST(PathUtils, RelativePathsStartAtTheRoot)
{
    EXPECT_EQ(GetAbsolutePath("a"), ExecPath() + "a");
    const ScopedValue root(RootDirectory, "/data");
    EXPECT_EQ(GetAbsolutePath("x\\a.txt"), "/data/x\\a.txt");
    EXPECT_EQ(GetAbsolutePath(""), "/data/");
    EXPECT_EQ(GetAbsolutePath("base\\", "a"), "base\\a");
    for (const char* absolute : {"/x", "C:\\x", "\\\\srv\\x"})
        EXPECT_EQ(GetAbsolutePath(absolute), absolute);
    EXPECT_EQ(GetValidFileName(u"Lesní 1-a.b/c"), "Lesn__1-a.b_c");
}

TEST(CzechLetters, ConvertOnlyAccentedLetters)
{
    const QByteArray word = ToWindows1250(u"žluťoučký §");
    EXPECT_EQ(WinTo852(word), Encode(u"žluťoučký ", CodePage::Dos852) + '\xA7');
    EXPECT_EQ(WinToIBM(word), "zlutoucky \xA7");
    EXPECT_EQ(WinTo_8859_2(ToWindows1250(u"Ľľ")), "\xA5\xB5");
    EXPECT_EQ(WinToKAM(ToWindows1250(u"ĹČ")), "L\x80");
    EXPECT_EQ(ToWindows1250(WinTo_UTF8(u"Řáď")), "Řáď");
}

TEST(CzechLetters, GuessNeedsAByteThatOneCodePageExplains)
{
    EXPECT_EQ(cp_GetCodePage("abc\x80"), GuessedCodePage::Ascii);
    EXPECT_EQ(cp_GetCodePage("\x8A\x8E"), GuessedCodePage::Windows1250);
    EXPECT_EQ(cp_GetCodePage(Encode(u"áě", CodePage::Dos852)), GuessedCodePage::Dos852);
    EXPECT_EQ(cp_GetCodePage(Encode(u"áě", CodePage::Kamenicky)), GuessedCodePage::Kamenicky);
    EXPECT_EQ(cp_GetCodePage(Encode(u"áéíó", CodePage::Dos852)), GuessedCodePage::Undecided);
}

} // namespace
} // namespace kib
