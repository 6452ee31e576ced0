/*
 * Finds texts for codes in a table, and gathers a column of the category rows that apply to a
 * stand. Code searches go through LookUp, which returns a failure as a marker beside the value, so
 * that one caller can show the marker and another can turn it into nothing. The category functions
 * go through CategoryColumn, which narrows the table's range step by step and then walks the rows
 * left. Both ways open the caller's table and move its cursor, so a caller that needs its position
 * must restore it.
 */
#include "app/codelists/tables/lookups.h"

#include "app/forest/base/text_helpers.h"
#include "platform/dataset/dataset.h"

namespace kib {
namespace {

constexpr QStringView kNoTable = u"*zz1*";
constexpr QStringView kNoRow = u"*zz2*";
constexpr QStringView kSearchFailed = u"i1*zz3*";
constexpr QStringView kReadingFailed = u"i2*zz3*";

constexpr char kDefaultCategory[] = "10";
constexpr int kLowestId = -1;
constexpr int kHighestId = 99999;

// The marker only views one of the constants above, so it stays valid when the result is copied or
// returned.
struct LookupResult {
    QString value;
    /// Empty if the value was found.
    QStringView marker = {};
};

bool GoToText(Dataset& table, const QString& fieldName, const QString& text, bool caseSensitive)
{
    // A field that the table lacks counts as text not found, so LookUp answers kNoRow for it and
    // not a failed search.
    const Field field = table.FindField(fieldName);
    return field && table.Locate(field, text, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

LookupResult LookUp(Dataset* table, const QString& keyField, const QString& code, const QString& resultField,
                    bool caseSensitive)
{
    if (!table)
        return {{}, kNoTable};
    // Opening stands outside the try block: its error goes to the caller and is not turned into a
    // marker.
    table->Open();
    table->First();
    QStringView failure = kSearchFailed;
    try {
        if (!GoToText(*table, keyField, code, caseSensitive))
            return {{}, kNoRow};
        // Set between the two steps, so that the handler below can tell which of them threw.
        failure = kReadingFailed;
        return {table->FieldByName(resultField).AsString()};
    } catch (const Error&) {
        return {{}, failure};
    }
}

/// Leaves the range on the rows that apply to the stand.
void ShowCategoryRows(Dataset& table, const QString& compartment, const QString& subCompartment,
                      const QString& stand)
{
    // Asking has a side effect: the range tried stays applied, so the first call that answers true
    // has also chosen the rows.
    const auto hasRows = [&](const QString& odd, const QString& dil, const QString& por) {
        table.SetRange({odd, dil, por, kLowestId}, {odd, dil, por, kHighestId});
        return !table.IsEmpty();
    };
    // This wide range only tells whether the compartment has any rows, which spares the three
    // narrower tries if not. For "12", "B", "3" these are (12, B, 3), (12, B, "") and (12, "",
    // ""), and the || stops at the first with rows.
    table.SetRange({compartment, "", "", kLowestId}, {compartment, "Z", "z", kHighestId});
    const bool found =
        !table.IsEmpty() && (hasRows(compartment, subCompartment, stand) ||
                             hasRows(compartment, subCompartment, "") || hasRows(compartment, "", ""));
    if (!found)
        hasRows("0", "", "");
}

QStringList CategoryColumn(Dataset* table, const QString& column, const QString& compartment,
                           const QString& subCompartment, const QString& stand)
{
    QStringList values;
    if (!table)
        return values;
    table->Open();
    for (ShowCategoryRows(*table, compartment, subCompartment, stand); !table->Eof(); table->Next())
        values.append(table->FieldByName(column).AsString());
    return values;
}

QString JoinCodes(QStringList codes)
{
    // Dropped before the join, since an empty code would leave two slashes side by side.
    codes.removeIf([](const QString& code) { return BezMezerANuly(code).isEmpty(); });
    return BezDuplicitVSeznamu("/", codes.join(u'/'));
}

} // namespace

QString HodnotaZCiselniku(Dataset* table, const QString& keyField, const QString& code,
                          const QString& resultField, bool caseSensitive)
{
    const LookupResult result = LookUp(table, keyField, code, resultField, caseSensitive);
    return result.marker.isEmpty() ? result.value : result.marker.toString() + code;
}

std::optional<QString> FindCodeValue(Dataset* table, const QString& keyField, const QString& code,
                                     const QString& resultField)
{
    const LookupResult result = LookUp(table, keyField, code, resultField, false);
    // A value that was found but is empty still comes back as a value, so callers can tell it from
    // a missing row.
    return result.marker.isEmpty() ? std::optional(result.value) : std::nullopt;
}

bool IsLookupMarker(const QString& text)
{
    // Only beginnings are compared, because the code follows the marker, as in "*zz2*" + "7".
    return std::ranges::any_of(std::array{kNoTable, kNoRow, kSearchFailed, kReadingFailed},
                               [&](QStringView marker) { return text.startsWith(marker); });
}

bool NajdiVTabulce(Dataset* table, const QString& field, const QString& text, bool caseSensitive,
                   bool resultIfEmpty)
{
    // Tested before the table, so an empty text gives resultIfEmpty even without a table, and the
    // cursor stays where it was.
    if (text.isEmpty())
        return resultIfEmpty;
    if (!table)
        return false;
    table->Open();
    table->First();
    return GoToText(*table, field, text, caseSensitive);
}

int KategorieNaCislo(const QString& category)
{
    const QString code = AsciiUpper(category);
    // For "21b" the letter is 'B' - 'A' + 1 = 2, which makes 21 * 10 + 2. Only a code of exactly
    // three characters has its letter counted.
    const int letter = code.size() == 3 ? code[2].unicode() - u'A' + 1 : 0;
    return TextNaInt(code.left(2)) * 10 + letter;
}

QString KategorieVcetnePrekryvuZTabulky(const QString& compartment, const QString& subCompartment,
                                        const QString& stand, Dataset* table)
{
    const QString categories =
        JoinCodes(CategoryColumn(table, "Kategorie", compartment, subCompartment, stand));
    return categories.isEmpty() ? kDefaultCategory : categories;
}

QString TextyKategoriePorostuZTabulky(const QString& compartment, const QString& subCompartment,
                                      const QString& stand, Dataset* table)
{
    if (table)
        table->Open();
    if (!table || !table->FindField("Poznamka"))
        return {};
    QString notes;
    for (const QString& note : CategoryColumn(table, "Poznamka", compartment, subCompartment, stand)) {
        notes += note;
        // The test is on the text gathered so far, so empty notes add no separator: "a", "" and
        // "b;" give "a;b;".
        if (!notes.isEmpty() && !notes.endsWith(u';'))
            notes += u';';
    }
    return notes;
}

QString ZvlStVcetnePrekryvuZTabulky(const QString& compartment, const QString& subCompartment,
                                    const QString& stand, Dataset* table)
{
    return JoinCodes(CategoryColumn(table, "Org_Uroven2", compartment, subCompartment, stand));
}

} // namespace kib
