#include "app/codelists/support/designations.h"

#include "app/forest/base/text_helpers.h"
#include "platform/core/numbers.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace kib {
namespace {

constexpr int kFirstNonStockedLand = 100;
constexpr int kFirstOtherLand = 500;
constexpr int kFirstOtherArea = 900;

/// -1 for a designation that is not purely a number.
int NumberOf(const QString& designation)
{
    return JeCeleCislo(designation) ? StrToIntDef(TrimControls(designation), -1) : -1;
}

bool LacksTens(QStringView bare)
{
    return bare.size() == 1 || (bare.size() == 2 && !JeCislice(bare[1]));
}

/// The text in lower case. Designations mostly are already, and are then handed back without case mapping.
QString Lowered(const QString& text)
{
    const bool lower = std::ranges::all_of(text, [](QChar character) {
        return character.unicode() < 0x80 && !(character >= u'A' && character <= u'Z');
    });
    return lower ? text : text.toLower();
}

} // namespace

QString UpravOzn(const QString& designation)
{
    QString lower = Lowered(designation);
    // A short designation, without its blanks, is set in three places: every level's look-up aligns one.
    const qsizetype letters = lower.size() - lower.count(u' ');
    if (letters == 0 || letters > 2)
        return lower;
    std::array<char16_t, 2> bare{};
    qsizetype taken = 0;
    for (const QChar character : std::as_const(lower)) {
        if (character != u' ')
            bare[size_t(taken++)] = character.unicode();
    }
    const QStringView kept(bare.data(), letters);
    std::array<char16_t, 3> aligned{u' ', u' ', u' '};
    std::copy(bare.begin(), bare.begin() + letters, aligned.begin() + (LacksTens(kept) ? 1 : 0));
    // A designation that is aligned already is handed back as it is.
    const QStringView result(aligned.data(), aligned.size());
    return lower == result ? lower : result.toString();
}

QString NormalizovaneOzn(const QString& designation)
{
    return UpravOzn(designation);
}

QString NormalizujOznBezNuly(const QString& designation)
{
    const QString aligned = UpravOzn(designation);
    return aligned.isEmpty() || aligned.startsWith('0') ? ' ' + aligned.mid(1) : aligned;
}

QString NormalizujOznPSK(const QString& designation)
{
    // A designation of a single group is aligned without splitting it.
    if (!designation.contains(u'/') && !designation.contains(u'\\'))
        return UpravOzn(designation);
    QStringList parts = NahradZnak(designation, '\\', '/').split('/');
    std::ranges::transform(parts, parts.begin(), UpravOzn);
    return parts.join('/');
}

QString NormalizujOznaceni(const QString& designation)
{
    if (designation == "XXX")
        return designation;
    const QString bare = BezMezer(designation);
    return QString(LacksTens(bare) ? ' ' + bare : designation).toLower();
}

QString UpravOznaceni3(const QString& designation)
{
    return DoplnZprava(NormalizujOznaceni(designation), 3, ' ');
}

QString UpravZkrDreviny(const QString& species)
{
    // Every species row is named after its code: a code of plain ASCII is put right in one pass.
    const bool ascii = std::ranges::all_of(species, [](QChar character) { return character.unicode() < 0x80; });
    if (!ascii)
        return DoplnZprava(BezMezer(species).toUpper(), 3, ' ');
    const qsizetype letters = species.size() - species.count(u' ');
    QString code(std::max<qsizetype>(letters, 3), u' ');
    char16_t* out = reinterpret_cast<char16_t*>(code.data());
    for (const QChar character : species) {
        const char16_t unicode = character.unicode();
        if (unicode != u' ')
            *out++ = unicode >= u'a' && unicode <= u'z' ? unicode - (u'a' - u'A') : unicode;
    }
    return code;
}

QString ZkrDrevinyUpravena(const QString& species)
{
    return UpravZkrDreviny(species);
}

QString UpravLT(const QString& forestType)
{
    QString code = BezMezer(forestType);
    const int letter = code.startsWith("10") ? 2 : 1;
    if (letter < code.size())
        code[letter] = code[letter].toUpper();
    if (letter + 2 < code.size())
        code[letter + 2] = code[letter + 2].toLower();
    return code;
}

bool JeLTvPoradku(const QString& forestType)
{
    static const QRegularExpression pattern(R"(\A(10|[0-9])[A-Z][0-9](e|\z))");
    return BezMezer(forestType).contains(pattern);
}

bool JeOznEtazeVPoradku(const QString& designation)
{
    static const QRegularExpression pattern(R"(\A[ 0-9][0-9][ a-z]\z)");
    return designation.contains(pattern);
}

bool JeOznEtazeVPoradkuB(const QString& designation)
{
    static const QRegularExpression pattern(R"(\A[ 0-9a-z][0-9][ a-z]\z)");
    return designation.contains(pattern);
}

bool JeOznSkupinyVPoradku(const QString& designation)
{
    return std::ranges::all_of(designation.split('/'), JeOznEtazeVPoradku);
}

bool JeOznSkupinyVPoradkuB(const QString& designation)
{
    return std::ranges::all_of(designation.split('/'), JeOznEtazeVPoradkuB);
}

bool PorovnejOznaceni(const QString& a, const QString& b)
{
    if (a == "zzz")
        return true;
    if (b == "zzz" || a == "   ")
        return false;
    if (b == "   ")
        return true;
    const int numberA = TextNaInt(a);
    const int numberB = TextNaInt(b);
    return numberA != numberB ? numberA > numberB : a <= b;
}

bool PorovnejKody(const QString& a, const QString& b)
{
    const auto key = [](const QString& code) {
        const QString bare = BezMezer(code);
        return std::tuple(!bare.isEmpty(), bare != "0", bare);
    };
    return key(b) < key(a);
}

bool JeCisloBZL(const QString& designation)
{
    const int number = NumberOf(designation);
    return number >= kFirstNonStockedLand && number < kFirstOtherLand;
}

bool JeCisloJP(const QString& designation)
{
    const int number = NumberOf(designation);
    return number >= kFirstOtherLand && number < kFirstOtherArea;
}

bool JeCisloOST(const QString& designation)
{
    return NumberOf(designation) >= kFirstOtherArea;
}

bool JeOznPSK(const QString& designation)
{
    return NumberOf(designation) < kFirstNonStockedLand;
}

} // namespace kib
