/*
 * Publishes the catalogue's code books, their entries and the descriptions of attributes by name.
 * A code book finds an entry by code or text, and a property shows its type as a word that maps to
 * Typekind and back.
 */
#include "app/gis/catalogue/attributes.h"

#include "kernel/reflection/publisher.h"

namespace kib {
namespace {

/// By TZarno01Type.
constexpr std::array kTypeWords{"Unknown", "integer", "boolean", "float", "string", "datetime"};

} // namespace

KIB_PUBLISH(TZarno01Enum, "e_Zarno01Projects")
{
    p.Alias("Text", "Name");
    // This is the value that GetEnumByCode compares.
    p.Property("Code", &Self::GetAsString, &Self::SetAsString);
}

KIB_PUBLISH(TZarno01Enums, "e_Zarno01Projects") {}

KIB_PUBLISH(TZarno01CodeBooks, "e_Zarno01Projects") {}

KIB_PUBLISH(TZarno01PropertiesInfo, "e_Zarno01Projects") {}

KIB_PUBLISH(TZarno01CodeBook, "e_Zarno01Projects")
{
    p.Field("Adapt", &Self::FAdapt);
    p.Field("link", &Self::FLink);
    // Both names run the same search; a value is looked up as a code.
    p.Method("GetEnumByValue", &Self::GetEnumByCode, {"Value"});
    p.Method("GetEnumByCode", &Self::GetEnumByCode, {"Code"});
    p.Method("GetEnumByText", &Self::GetEnumByText, {"Text"});
    p.Method("GetEnums", &Self::GetEnums, {"Index"});
}

TZarno01Enum* TZarno01CodeBook::GetEnumByCode(const QString& code) const
{
    // The match is exact and case-sensitive, and the first such child wins.
    return FirstChild<TZarno01Enum>(this,
                                    [&](const TZarno01Enum& entry) { return entry.GetAsString() == code; });
}

KIB_PUBLISH(TZarno01Property, "e_Zarno01Projects")
{
    p.Field("Typekind", &Self::FTypekind);
    p.Property("TypeString", &Self::GetTypeString, &Self::SetTypeString).NotStored();
    p.Field("OrigName", &Self::FOrigName);
    p.Field("Text", &Self::FText);
    p.Field("Pattern", &Self::FPattern);
    p.Field("Units", &Self::FUnits);
    p.Field("CodeBookName", &Self::FCodeBookName);
    p.Field("V", &Self::FV);
    p.Field("MinInt", &Self::FMinInt);
    p.Field("MaxInt", &Self::FMaxInt);
    p.Field("Prec", &Self::FPrec);
    p.Field("MinLength", &Self::FMinLength);
    p.Field("MaxLength", &Self::FMaxLength);
    p.Field("Time", &Self::FTime);
    p.Field("Enum", &Self::FEnum);
    p.Field("Coded", &Self::FCoded);
    p.Field("Required", &Self::FRequired);
    p.Field("MinFloat", &Self::FMinFloat);
    p.Field("MaxFloat", &Self::FMaxFloat);
    p.Field("Visible", &Self::FVisible);
    p.Computed("Enums", &Self::GetEnums);
    p.Property("CodeBook", &Self::GetCodeBook, &Self::SetCodeBook).NotStored();
}

QString TZarno01Property::GetTypeString() const
{
    // A negative value becomes a huge index here, so the one comparison below catches it as well
    // as one that is too large; both read as Unknown.
    const auto index = static_cast<size_t>(FTypekind);
    return kTypeWords[index < kTypeWords.size() ? index : 0];
}

void TZarno01Property::SetTypeString(const QString& text)
{
    // Only the first letter counts: "Int" gives 1 and "date" gives 5. The words must keep distinct
    // initials and the order of TZarno01Type, since the index is cast to it.
    const auto found = std::ranges::find_if(
        kTypeWords, [&](const char* word) { return text.startsWith(QChar(word[0]), Qt::CaseInsensitive); });
    // Text that is empty or fits no word gives 0, Unknown.
    FTypekind = static_cast<TZarno01Type>(found == kTypeWords.end() ? 0 : found - kTypeWords.begin());
}

KIB_PUBLISH(TZarno01PropertiesSetInfo, "e_Zarno01Projects")
{
    p.Field("Text", &Self::FText);
    p.Field("V", &Self::FV);
    p.Field("MaxCount", &Self::FMaxCount);
}

} // namespace kib
