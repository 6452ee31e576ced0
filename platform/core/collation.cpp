/*
 * Orders texts by turning letters into ranks and comparing these from left to right. CompareText
 * folds case and looks the rank up in a table built on first use; when the ranks agree, length
 * decides and then accents. CompareStr adds case as the last decision. SameText and FoldedText use
 * the same folding, so the four agree on which texts are equal but for case.
 */
#include "platform/core/collation.h"

#include <algorithm>
#include <array>

namespace kib {

namespace {

/// The Latin letters end here. Characters above sort after them, by code.
constexpr char16_t kLatinEnd = 0x250;
// Punctuation and signs below kLatinEnd rank by their own code, which stays under this first band.
constexpr int kFirstDigitRank = 0x1000;
constexpr int kFirstLetterRank = 0x2000;
constexpr int kFirstForeignRank = 0x3000;

/// The ASCII '#' holds the place of "ch".
constexpr QStringView kAlphabet = u"abcčdefgh#ijklmnopqrřsštuvwxyzž";
constexpr int kChRank = kFirstLetterRank + 9;

char16_t Fold(QChar c)
{
    const char16_t code = c.unicode();
    if (code < 0x80)
        return code >= u'A' && code <= u'Z' ? code | 0x20 : code;
    return c.toCaseFolded().unicode();
}

int LatinRank(QChar c)
{
    if (c.isDigit())
        return kFirstDigitRank + c.digitValue();
    if (!c.isLetter())
        return c.unicode();
    qsizetype place = kAlphabet.indexOf(c);
    // 'á' is not in the alphabet, so its base letter 'a' gives the rank; 'č' is found as it is and
    // keeps its own.
    if (place < 0)
        place = kAlphabet.indexOf(QString(c).normalized(QString::NormalizationForm_D).front());
    return place < 0 ? kFirstForeignRank + c.unicode() : kFirstLetterRank + static_cast<int>(place);
}

using RankTable = std::array<int, kLatinEnd>;

const RankTable& LatinRanks()
{
    static const RankTable ranks = [] {
        RankTable table;
        for (char16_t code = 0; code < kLatinEnd; ++code)
            table[code] = LatinRank(code);
        return table;
    }();
    return ranks;
}

/// The place in the alphabet of the letter at `position`, which moves past it.
int TakeRank(QStringView text, qsizetype& position, const RankTable& ranks)
{
    const char16_t c = Fold(text[position++]);
    if (c == u'c' && position < text.size() && Fold(text[position]) == u'h') {
        ++position;
        return kChRank;
    }
    return c < kLatinEnd ? ranks[c] : kFirstForeignRank + c;
}

template <class T>
int Order(T a, T b)
{
    return (a > b) - (a < b);
}

} // namespace

int CompareText(QStringView a, QStringView b)
{
    const RankTable& ranks = LatinRanks();
    int byAccents = 0;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        // Has to come before TakeRank, which moves i and j. The first difference is kept and used
        // only if ranks and lengths agree.
        if (byAccents == 0)
            byAccents = Order(Fold(a[i]), Fold(b[j]));
        if (const int order = Order(TakeRank(a, i, ranks), TakeRank(b, j, ranks)))
            return order;
    }
    const int byLength = Order(a.size() - i, b.size() - j);
    return byLength != 0 ? byLength : byAccents;
}

int CompareStr(QStringView a, QStringView b)
{
    if (const int order = CompareText(a, b))
        return order;
    // CompareText gave 0, so both texts have the same length and b cannot run out before a.
    const auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin());
    if (left == a.end())
        return 0;
    return Order(std::pair(left->isUpper(), *left), std::pair(right->isUpper(), *right));
}

bool SameText(QStringView a, QStringView b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](QChar x, QChar y) { return x == y || Fold(x) == Fold(y); });
}

QString FoldedText(QStringView text)
{
    QString folded(text.size(), Qt::Uninitialized);
    std::ranges::transform(text, folded.begin(), Fold);
    return folded;
}

} // namespace kib
