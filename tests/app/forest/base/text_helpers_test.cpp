/*
 * Checks the text helpers against tables of input and expected result: filtering, cutting, lenient
 * number reading and the mending of wrongly decoded Czech letters.
 */
#include "app/forest/base/text_helpers.h"

#include "platform/core/code_page.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace kib {
namespace {

TEST(TextHelpers, FilterSplitAndFill)
{
    // DoplnZleva pads but does not cut a longer text, and NahradVse does not search its own
    // replacement again. TextMezi gives the rest where the closing mark is missing, but nothing
    // where the opening one is.
    const std::pair<QString, QString> cases[] = {
        {BezMezerANuly(" 0 "), ""},
        {BezMezerNeboNula("  "), "0"},
        {JenPismena("1a č-B"), "aB"},
        {JenCislice1az9(" 0 0 "), ""},
        {JenCisliceNeboNula(" 0 0 "), "00"},
        {JenCisliceNeboNula("ab"), "0"},
        {UpperTrimmed("\t žaba "), "žABA"},
        {DoplnZleva("7", 3, '0'), "007"},
        {DoplnZleva("4567", 3, '0'), "4567"},
        {NahradVse("aaa", "a", "aa"), "aaaaaa"},
        {OdstranKoncovyZnak("a,,", ','), "a,"},
        {OdstranKoncoveZnaky("a,,", ','), "a"},
        {BezDuplicitVSeznamu(",", "b, a,,b ,A,"), "b,a,A"},
        {CastZaPrvnim("a::b::c", "::"), "b::c"},
        {CastZaZnakem("abc", '='), "abc"},
        {CastPredZnakem("abc", '='), "abc"},
        {CastPredPoslednim(R"(c:\a\b)", '\\'), R"(c:\a)"},
        {VlozPredPosledniCast("a.b.ZRN", '.', "1"), "a.b1.ZRN"},
        {VlozPredPosledniCast("a", '.', "1"), "a1"},
        {TextMezi("a(b)c)", "(", ")"), "b"},
        {TextMezi("a(bc", "(", ")"), "bc"},
        {TextMezi("abc)", "(", ")"), ""},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(TextHelpers, ReadNumbersLeniently)
{
    // Characters that are no digits are dropped, the minus sign included, and a number too large
    // for int gives 0.
    EXPECT_EQ(TextNaInt("-45a6"), 456);
    EXPECT_EQ(TextNaInt("99999999999"), 0);
    EXPECT_EQ(TextNaReal("1 234.5"), 1234.5);
    EXPECT_TRUE(JeCeleCislo(" 12 "));
    EXPECT_FALSE(JeCeleCislo("1 2"));
    EXPECT_FALSE(JeCeleCislo(" "));
}

TEST(TextHelpers, MendCzechLetters)
{
    const QString text = "Příliš žluťoučký KŮŇ";
    EXPECT_EQ(BezDiakritiky(text), "Prilis zlutoucky KUN");
    // Encoding for DOS and decoding as Windows 1250 makes the garbling that the helper has to
    // undo. Ô and ô are the exception: they come back as Ö and ö.
    EXPECT_EQ(Cp852NaWindows(FromWindows1250(Encode(text, CodePage::Dos852))), text);
    EXPECT_EQ(Cp852NaWindows(FromWindows1250("\xE2\x93")), "Öö");
    const QString letters = "ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇŘŠŤŮŽčďěľňřšťůž ÔôA1";
    EXPECT_EQ(Cp852NaWindows(FromWindows1250(Encode(letters, CodePage::Dos852))),
              "ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇŘŠŤŮŽčďěľňřšťůž ÖöA1");
    EXPECT_EQ(OpravCestinuDbf("Ĺŕĺż"), "Áŕĺš");
    // Pairs in capitals are read as codes, so the small e7 at the end stays.
    EXPECT_EQ(HexKodyNaCestinu("pFDA1liE7 e7"), "příliš e7");
}

} // namespace
} // namespace kib
