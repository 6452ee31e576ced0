/*
 * Cleans, tests, splits and converts short texts without touching the caller's copy or keeping any
 * changing state. The functions build on a few helpers: character filters on Kept, ASCII case
 * changes on Mapped, and three of the letter conversions on Translated, which swaps a character
 * for the one at the same position in another table. A change to a helper, or to TrimControls,
 * therefore reaches many functions at once.
 */
#include "app/forest/base/text_helpers.h"

#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace kib {
namespace {

// The letter tables correspond by position.
constexpr QStringView kAccented = u"ÁÉÍĹÓŔÚÝáéíĺóŕúýČĎĚĽŇÖŘŠŤŮŽčďěľňöřšťůž";
constexpr QStringView kPlain = u"AEILORUYaeiloruyCDELNORSTUZcdelnorstuz";
constexpr QStringView kFromDbase = u"ĹÉďĹÓŔůĄáéíĺóŕú˙ÇŕëĽŃÖŘ˘ĺŞĆçâęľńö€żťűć";
/// The accented letters in code page 852 read as Windows-1250; the codes of Ô and ô stand for Ö and ö.
constexpr QStringView kMisread852 = u"µ\u0090Ö‘ŕčéí\u00A0‚ˇ’˘ęŁě¬Ň·•Őâüć›Ţ¦źÔŘ–ĺ“ýçś…§";
// Unequal lengths would pair the wrong letters or index past the end of the target table. A letter
// added to one table needs its partner at the same position in the others.
static_assert(kPlain.size() == kAccented.size() && kFromDbase.size() == kAccented.size() &&
              kMisread852.size() == kAccented.size());

QString Translated(QString text, QStringView from, QStringView to)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // ASCII is passed over at once and never replaced.
        if (c.unicode() < 0x80)
            continue;
        // The first position wins for a character that a table holds twice. Characters not in the
        // table stay, and each one is looked up only once, so a replacement is not translated
        // again.
        if (const auto found = std::ranges::find(from, c); found != from.end())
            text[i] = to[found - from.begin()];
    }
    return text;
}

bool IsLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

template <class Predicate>
QString Kept(QStringView text, Predicate keep)
{
    QString result;
    std::ranges::copy_if(text, std::back_inserter(result), keep);
    return result;
}

/// Leaves a text that needs no change shared with its source.
template <class Change>
QString Mapped(QString text, Change change)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const QChar changed = change(text.at(i)); changed != text.at(i))
            text[i] = changed;
    }
    return text;
}

QString OrZero(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

QChar VelkeAsciiPismeno(QChar c)
{
    // Works on the code itself: "b" is 98, less 32 gives 66, which is "B". Accented letters come
    // back unchanged.
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - ('a' - 'A')) : c;
}

QString AsciiUpper(QString text)
{
    return Mapped(std::move(text), VelkeAsciiPismeno);
}

QString AsciiLower(QString text)
{
    // The IsLetter test keeps toLower, which knows all of Unicode, to the ASCII letters.
    return Mapped(std::move(text), [](QChar c) { return IsLetter(c) ? c.toLower() : c; });
}

QString VelkePrvniPismeno(QString text)
{
    // Index 0 exists only in a text that is not empty. QChar::toUpper goes beyond ASCII, so "č"
    // becomes "Č".
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString TrimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    // For a blank text this loop runs to the end, the second has nothing to do, and the result is
    // empty. A no-break space is above U+0020 and stays.
    while (first < end && text[first] <= u' ')
        ++first;
    while (first < end && text[end - 1] <= u' ')
        --end;
    return text.mid(first, end - first);
}

QString UpperTrimmed(const QString& text)
{
    return AsciiUpper(TrimControls(text));
}

QString BezMezer(QString text)
{
    return BezZnaku(std::move(text), u' ');
}

QString BezMezerANuly(const QString& text)
{
    const QString result = BezMezer(text);
    // Only a lone zero goes: " 0 " becomes empty, while "00" and "10" stay.
    return result == u'0' ? QString() : result;
}

QString BezMezerNeboNula(const QString& text)
{
    return OrZero(BezMezer(text));
}

QString BezZnaku(QString text, QChar c)
{
    // Most texts have no such character, and are handed back as they came.
    if (std::ranges::find(text, c) != text.cend())
        text.remove(c);
    return text;
}

QString JenPismena(const QString& text)
{
    return Kept(text, IsLetter);
}

QString JenCislice(const QString& text)
{
    return Kept(text, JeCislice);
}

QString JenCislice1az9(const QString& text)
{
    // Zeros go wherever they stand: "1020" gives "12".
    return BezZnaku(JenCislice(text), u'0');
}

QString CisliceNeboNula(const QString& text)
{
    return OrZero(JenCislice(text));
}

QString JenCisliceNeboNula(const QString& text)
{
    return CisliceNeboNula(text);
}

bool JeCeleCislo(const QString& text)
{
    const QString trimmed = TrimControls(text);
    // The test for empty is needed because all_of is true for no characters. " 42 " passes; "-5"
    // and "4 2" do not.
    return !trimmed.isEmpty() && std::ranges::all_of(trimmed, JeCislice);
}

bool JenCisliceALomitka(const QString& text)
{
    const QString trimmed = TrimControls(text);
    // The order and number of slashes are not checked: "12/3" passes, and so does "/".
    return !trimmed.isEmpty() &&
           std::ranges::all_of(trimmed, [](QChar c) { return JeCislice(c) || c == u'/'; });
}

bool JenPismenaMezeryPomlcky(const QString& text)
{
    return std::ranges::all_of(TrimControls(text),
                               [](QChar c) { return IsLetter(c) || c == u' ' || c == u'-'; });
}

bool JeAnoNeboTrue(const QString& text)
{
    return text.startsWith(u'A') || text.startsWith(u'T');
}

bool IsBlank(const QString& text)
{
    return std::ranges::all_of(text, [](QChar character) { return character <= u' '; });
}

QString CarkaNaTecku(QString text)
{
    return text.replace(u',', u'.');
}

QString NahradZnak(QString text, QChar from, QChar to)
{
    return text.replace(from, to);
}

QString NahradVse(QString text, const QString& from, const QString& to)
{
    // Qt finds an empty pattern at every position and would insert the new text throughout, so
    // such a call changes nothing.
    return from.isEmpty() ? text : text.replace(from, to);
}

QString OdstranKoncovyZnak(QString text, QChar c)
{
    return text.endsWith(c) ? text.chopped(1) : text;
}

QString OdstranKoncoveZnaky(QString text, QChar c)
{
    // Takes the whole run where OdstranKoncovyZnak takes one: "500" without "0" is "5" here and
    // "50" there.
    while (text.endsWith(c))
        text.chop(1);
    return text;
}

QString DoplnZleva(const QString& text, int width, QChar fill)
{
    return text.rightJustified(width, fill);
}

QString DoplnZprava(const QString& text, int width, QChar fill)
{
    return text.leftJustified(width, fill);
}

bool PolozkaVSeznamu(const QString& separator, const QString& item, const QString& list)
{
    // Separators around both sides make only whole items match: in "11,2" the item "1" is not
    // found, as ",11,2," lacks ",1,". Case matters, and an empty item is found in an empty list.
    return QString(separator + list + separator).contains(separator + item + separator);
}

QString BezDuplicitVSeznamu(const QString& separator, const QString& list)
{
    QStringList items = list.split(separator);
    // Spaces must go before the two clean-ups below, so that blank items become empty and "a b"
    // equals "ab". With ",", the list "a b, ab, ,c" gives "ab,c".
    for (QString& item : items)
        item.remove(u' ');
    items.removeAll(QString());
    items.removeDuplicates();
    return items.join(separator);
}

HeadAndTail RozdelNaPrvnim(const QString& text, const QString& separator)
{
    // indexOf finds an empty separator at 0, which would make everything tail; it is treated as
    // not found instead.
    const qsizetype position = separator.isEmpty() ? -1 : text.indexOf(separator);
    if (position < 0)
        return {text, {}};
    return {text.left(position), text.mid(position + separator.size())};
}

QString CastZaPrvnim(const QString& text, const QString& separator)
{
    const qsizetype position = text.indexOf(separator);
    return position < 0 ? text : text.mid(position + separator.size());
}

QString CastZaZnakem(const QString& text, QChar separator)
{
    // Without the separator indexOf gives -1, so the text is taken from 0, which is all of it.
    return text.mid(text.indexOf(separator) + 1);
}

QString CastPredZnakem(const QString& text, QChar separator)
{
    // QString::left returns the whole text for a negative length, which covers a missing
    // separator.
    return text.left(text.indexOf(separator));
}

QString CastPredPoslednim(const QString& text, QChar separator)
{
    return text.left(text.lastIndexOf(separator));
}

QString CastZaPoslednim(const QString& text, QChar separator)
{
    return text.mid(text.lastIndexOf(separator) + 1);
}

QString VlozPredPosledniCast(QString text, QChar separator, const QString& insert)
{
    // The length of the part before the last separator is the place to insert: "a.b.c" with "X"
    // gives "a.bX.c". Without a separator that length is the whole text, so the insert goes at the
    // end.
    return text.insert(CastPredPoslednim(text, separator).size(), insert);
}

QString TextMezi(const QString& text, const QString& start, const QString& end)
{
    // The end is sought only behind the start: "a]b[c]d" between "[" and "]" gives "c".
    return RozdelNaPrvnim(RozdelNaPrvnim(text, start).tail, end).head;
}

int TextNaInt(const QString& text)
{
    // Digits are joined across whatever stands between them: "-12/3" gives 123.
    return StrToIntDef(JenCislice(text), 0);
}

bool IsWholeNumberText(QStringView text)
{
    // The stripped copy needs a name of its own because the view below points into it. "- 5"
    // passes as "-5"; a lone minus leaves no digits and fails.
    const QString number = text.toString().remove(u' ');
    const QStringView digits = QStringView(number).sliced(number.startsWith(u'-') ? 1 : 0);
    return !digits.isEmpty() && std::ranges::all_of(digits, IsDigit);
}

double TextNaReal(const QString& text)
{
    return StrToExtended(BezMezer(text));
}

QString BezDiakritiky(QString text)
{
    return Translated(std::move(text), kAccented, kPlain);
}

QString Cp852NaWindows(QString text)
{
    return Translated(std::move(text), kMisread852, kAccented);
}

QString OpravCestinuDbf(QString text)
{
    return Translated(std::move(text), kFromDbase, kAccented);
}

QString HexKodyNaCestinu(const QString& text)
{
    static const QHash<QString, QChar> letters = {{"E7", u'š'}, {"A1", u'í'}, {"A0", u'á'}, {"FD", u'ř'},
                                                  {"82", u'é'}, {"85", u'ů'}, {"9F", u'č'}, {"A7", u'ž'},
                                                  {"D8", u'ě'}, {"EC", u'ý'}, {"A3", u'ú'}};
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Looks at two characters from each position, so a code may start anywhere: "KE7" gives
        // "Kš". Codes match in upper case only, and a last single character matches none.
        const auto letter = letters.find(text.mid(i, 2));
        if (letter == letters.end()) {
            result += text[i];
        } else {
            result += *letter;
            // Steps over the second character of the code; the loop itself steps over the first.
            ++i;
        }
    }
    return result;
}

} // namespace kib
