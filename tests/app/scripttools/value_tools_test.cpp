/*
 * Checks the script tools for numbers, texts, elements and devices by tables of scripts with their
 * results, and the Gauss-Krueger conversion by direct calls. The cases of one table run in order
 * in one fixture, so a later case may use the variables and elements of earlier ones; moving a
 * case can change the results after it.
 */
#include "tool_fixture.h"

#include "app/scripttools/gauss_krueger.h"
#include "draw/geometry/palette.h"
#include "kernel/global_settings.h"

namespace kib::test {
namespace {

TEST(NumberTools, GiveTheirResults)
{
    // Numbers are read with a point or a comma and given with a comma. Date-times that differ by
    // 0.000000001 day count as equal, by 0.00001 day (0.864 s) they do not. The second argument of
    // RoundTo is a power of ten: "-2" keeps hundredths, "2" makes 5678 into 5700, and halves go
    // away from zero. Angle22PI turns 7 into 7 - 2π, which is 0.717.
    ToolFixture().Expect({
        {R"(CompareValue("1", "1.0000000000001"))", "0"},
        {R"(CompareValue("1", "1,1", "0.05"))", "-1"},
        {R"(CompareValue(V2: "1", V1: "2"))", "1"},
        {R"(CompareDateTime("45000,5", "45000,500000001"))", "0"},
        {R"(CompareDateTime("45000,5", "45000,50001"))", "-1"},
        {R"(Now("yyyy"))", QString::number(QDate::currentDate().year())},
        {"t: FLOAT = Now('i')\n{t > 45000}", "true"},
        {R"(RoundTo("3.14159", "-2"))", "3,14"},
        {R"(RoundTo("-2.5", "0"))", "-3"},
        {R"(RoundTo("5678", "2"))", "5700"},
        {R"(RoundTo("5678", "258"))", "0"},
        {R"(RoundTo("3.14159", "-400"))", "3,14159"},
        {"x: FLOAT = '1,26'\nx.RoundTo('-1')\n{TOSTRING(x)}", "1,3"},
        {"x = '7'\nx.Angle22PI()\n{TOSTRING(x, '0.000')}", "0,717"},
        {R"(Distance("1", "1", "4", "5"))", "5"},
        {R"(_Angle("0", "0", "1", "-1"))", "-0,785398163397448"},
        {"n: INTEGER = '4'\nn.Inc('3')\nn", "7"},
    });
}

/// Past the range of an integer, n.Inc ends the script with the error of "+", and the variable keeps its value.
TEST(NumberTools, IncBeyondTheIntegerRangeOverflowsAsPlusDoes)
{
    for (const auto& [start, step] : {std::pair{"2147483647", "1"}, {"-2147483648", "-2147483647"}}) {
        ToolFixture tools;
        // The last statement would set n to 0 if the script went on after the overflow, so the
        // kept start value shows two things: Inc changed nothing, and the script ended.
        tools.Run(QString("n: INTEGER = '%1'\nn.Inc('%2')\nn = '0'").arg(start, step));
        EXPECT_EQ(tools.Run("n"), QString(start));
        tools.Run(QString("m: INTEGER = '%1'\nm = {m + %2}").arg(start, step));
        ASSERT_EQ(tools.prompt.Texts().size(), 2);
        for (const QString& text : tools.prompt.Texts())
            EXPECT_TRUE(text.endsWith("Chyba: Integer overflow")) << text.toStdString();
    }
}

TEST(TextTools, GiveTheirResults)
{
    // StringCopy counts from 1, so position 0 gives nothing, and a length past the end gives what
    // is left. StringTranslate applies its pairs one after another: "Ab" becomes "bb", then
    // "cccc". "š" in ISO 8859-2 is the byte that windows-1250 shows as "ą". Without a named method
    // the hash is SHA-1, and an unknown name gives "0".
    ToolFixture().Expect({
        {"s: STRING = 'x'\ns.Cat('a', 'b', 'c')\ns", "xabc"},
        {R"(Cat("a: b, ", NextString: 'c, d: e', {'(f, g)'}))", "a: b, c, d: e(f, g)"},
        {R"(StringReplace(aString: "x, y: z", "y: z", ', w'))", "x, , w"},
        {R"(StringToInteger("ab007cd12"))", "7"},
        {R"(StringToInteger("99999999999"))", "0"},
        {R"(StringToDelimiter("KEY = value", "", "1"))", "value"},
        {R"(StringToDelimiter("abc", ";", "1"))", ""},
        {R"(StringCopy("abcdef", "0", "2"))", ""},
        {R"(StringCopy("abcdef", "5", "10"))", "ef"},
        {R"(UpperCase("žluť"))", "ŽLUŤ"},
        {R"(StringReplace("AbcABC", "abc", "x"))", "xx"},
        {R"(StringReplace("ab", "", "x"))", "ab"},
        {"CREATEELEMENT(StringListElement, T)\nT.a = 'b'\nT.b = 'cc'\nStringTranslate('Ab', T)", "cccc"},
        {R"(ConvertCodePage("Šťáva", "WIN1250", "ansi"))", "Stava"},
        {R"(ConvertCodePage("Šťáva", "kam", "win"))", "Šťáva"},
        {R"(ConvertCodePage("š", "win", "8859"))", "ą"},
        {"s = ConvertCodePage('Šťáva', 'win', '852')\ns = ConvertCodePage(s, 'lat', 'utf8')\n"
         "ConvertCodePage(s, 'utf8', '1250')",
         "Šťáva"},
        {R"(HashString("abc", "md5"))", "900150983cd24fb0d6963f7d28e17f72"},
        {R"(HashString("abc"))", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {R"(HashString("abc", "SHA256"))", "0"},
    });
}

TEST(ElementTools, GiveTheirResults)
{
    ToolFixture tools;
    tools.Run("FUNCTION Order()\ns: STRING = ''\nFOR e IN ACTIVEELEMENT\ns = {s + e.Name}\nEND\nEND\n"
              "FUNCTION Add(name: STRING, value: STRING, weight: STRING)\n"
              "item: TElement = FindOrCreateElement('TStringListElement', name)\nitem.V = value\nitem.W = "
              "weight\nEND");
    // Names ignore case, so 'C' finds c and changes its value to 30.5: the sum is 60.5 and the
    // average to one decimal 20.2. Weights "0" and "x" count as 1, which gives (10 + 2 * 20 +
    // 30.5) / 4 = 20.125. A move by more places than there are stops at the first, and an unknown
    // direction moves nothing.
    tools.Expect({
        {"SumProperty('V')", "0"},
        {"Add('a', '10', '0')\nAdd('b', '20', '2')\nAdd('c', '0', 'x')\nAdd('C', '30.5', 'x')\nOrder()",
         "abc"},
        {"found: TElement = FindOrCreateElement('OwnerEntity', 'd')\nfound", "0"},
        {"SumProperty('V')", "60,5"},
        {"AverageProperty('V', '-1')", "20,2"},
        {"AverageProperty('V', '0', 'W')", "20,125"},
        {"a.SetPropertyStringByName('W', '-1')\na.GetPropertyStringByName('W')", "-1"},
        {"b.V = {PI * 1.75}\nSumVectors('V', 'W', '-2')", "5,5"},
        {"MoveElement(a)\nOrder()", "bac"},
        {"MoveElement(c, 'u', '5')\nOrder()", "cba"},
        {"MoveElement(c, 'Last')\nMoveElement(a, 'F')\nMoveElement(b, 'X')\nOrder()", "abc"},
        {"a.IsMyOwner(ACTIVEELEMENT)", "true"},
        {"a.IsMyOwner(WORLD)", "false"},
        {"a.FindClassInOwnersWithOwner('TOwnerEntity', WORLD).Name", "Work place"},
        {"found = a.FindClassInOwnersWithOwner('TOwnerEntity', WORLD, 'True')\nfound", "0"},
        {"NextElement = b.CreateElementCopy()\nOrder()", "abcb"},
    });
}

TEST(DeviceTools, AskThePaletteAndThePrinter)
{
    ToolFixture tools;
    const ScopedValue root(RootDirectory, tools.folder.Path());
    tools.Expect({
        {"PaletteColorToRGB('1')", QString::number(DejBarvicku(1))},
        {"PaletteColorToRGB('1', WinKavon: 'True')", QString::number(DejBarvickuKavonW(1))},
        {"PaletteColorToRGB('30000')", "0"},
        {"NextElement = PrinterInfo()\n{T2DCoordinate.X > 0.15 AND T2DCoordinate.Y > T2DCoordinate.X}",
         "true"},
        {"PrinterInfo(ACTIVEELEMENT).Name", "Work place"},
        {"FileExists('@/0.prn')", "false"},
    });
}

TEST(GaussKrueger, ShiftsOnlyOnTheWayToThePlane)
{
    // On the central meridian at the equator the projection adds nothing, so the result is the
    // bare shift: 85.203 m east, and 65.506 m north of -5,000,000.
    const GaussKruegerPosition origin = WGS84naGK({0, 16.333333333333332});
    EXPECT_NEAR(origin.easting, 85.203, 1e-6);
    EXPECT_NEAR(origin.northing, -4'999'934.494, 1e-6);

    const GaussKruegerPosition plane = WGS84naGK({50, 17.5});
    EXPECT_NEAR(plane.easting, 83'719, 1);
    EXPECT_NEAR(plane.northing, 540'997, 1);
    // The way back does not take the shift off, so the latitude comes out some 64 m too far north,
    // 0.000577 of a degree. Taking the shift off first, as below, returns the start.
    EXPECT_NEAR(GKnaWGS84(plane).latitude, 50.000577, 1e-6);
    const GeographicPosition back = GKnaWGS84({plane.easting - 85.203, plane.northing - 65.506});
    EXPECT_NEAR(back.latitude, 50, 1e-9);
    EXPECT_NEAR(back.longitude, 17.5, 1e-9);
}

} // namespace
} // namespace kib::test
