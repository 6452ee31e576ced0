/*
 * Gives the user's own sheets, the sheets that follow the ZM map and the sheets of the ZTM system
 * their behaviour, and publishes their members by name. A user sheet answers property requests
 * itself first and then turns to an attached property element. A ZM space keeps no scale or angle
 * of its own but passes both to its ZM element. A ZTM sheet makes finer sheets by number: it
 * derives column and row from the number, counts them from its north-west corner, and files the
 * result through AddSpace, where the lookup by number finds it again.
 */
#include "app/mapview/sheets/user_spaces.h"

#include "app/mapview/sheets/zm_sheets.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/numbers.h"

namespace kib {

KIB_PUBLISH(TUserMapSpace, "E_MSpace")
{
    p.Property("Scale", &Self::GetScale, &Self::SetScale);
    // Not stored as a property because the element is among the children, where GetProperties
    // finds it again.
    p.Property("Properties", &Self::GetProperties, &Self::SetProperties).NotStored();
    p.Computed("PropertiesAnyway", &Self::GetPropertiesAnyway);
    p.Computed("NoProperties", &Self::NoProperties).Public();
}

KIB_PUBLISH(TZMSpace, "E_MSpace")
{
    p.Property("Scale", &Self::GetScale, &Self::SetScale);
    // The setter is empty, so an assignment by name is accepted and changes nothing: the angle
    // follows from the corners of the ZM sheet.
    p.Property("Angle", &Self::GetAngle, [](Self&, double) {}).NotStored();
    p.Computed("RAngle", &Self::GetRAngle);
    p.Property("ZM", &Self::GetZM, &Self::SetZM).NotStored().Public();
}

KIB_PUBLISH(TZTM_5, "E_MSpace")
{
    // Get_ZTM_5_ByNo recognises a column by the FCol of its first sheet, so a change of this value
    // by name affects that lookup.
    p.Field("Col", &Self::FCol);
    p.Field("Row", &Self::FRow);
}

KIB_PUBLISH(TZTM_10, "E_MSpace")
{
    p.Method("Add_ZTM_5_ByNo", &Self::Add_ZTM_5_ByNo, {"aNo"});
    p.Method("Get_ZTM_5_ByNo", &Self::Get_ZTM_5_ByNo, {"aNo"});
}

KIB_PUBLISH(TZTM_25, "E_MSpace") {}

KIB_PUBLISH(TZTM_50, "E_MSpace")
{
    // The text that GetFullName of the sheets below puts before their own names.
    p.Command("Nazev", [](Self& s, const QString& name) { s.FNazev = name; });
    p.Computed("SelfCopyWithDetail10", &Self::GetSelfCopyWithDetail10);
    p.Computed("SelfCopyWithDetail25", &Self::GetSelfCopyWithDetail25);
    p.Method("Add_ZTM_10_ByNo", &Self::Add_ZTM_10_ByNo, {"aNo"});
    p.Method("Get_ZTM_10_Byno", &Self::Get_ZTM_10_Byno, {"aNo"});
    p.Method("Get_ZTM_25_ByAb", &Self::Get_ZTM_25_ByAb, {"anAb"});
    p.Method("Add_ZTM_25_ByAb", &Self::Add_ZTM_25_ByAb, {"anAb"});
    p.Method("Make10Detail", &Self::Make10Detail);
    p.Method("Make25Detail", &Self::Make25Detail);
}

KIB_PUBLISH(TZTM_100, "E_MSpace")
{
    p.Command("NextZTM_50", &Self::SetNextZTM_50);
    p.Method("Get_ZTM_50_ByAb", &Self::Get_ZTM_50_ByAb, {"anAB"});
}

KIB_PUBLISH(TZTM, "E_MSpace")
{
    p.Command("Create10DetailByEntity", &Self::SetEntityCommand);
    p.Command("Create5DetailByEntity", &Self::SetEntityCommand);
    p.Command("NextZTM_100", &Self::SetEntityCommand);
    p.Command("NextZTM_50", &Self::SetEntityCommand);
    p.Method("Add_ZTM_50_ByName", &Self::Add_ZTM_50_ByName, {"aName"});
    p.Method("Add_ZTM_10_ByName", &Self::Add_ZTM_10_ByName, {"aName"});
    // The lookups of the ZTM root are not built: they find no sheet and give empty names.
    const auto none = [](Self&, double, double) -> TMapSpace* { return nullptr; };
    const auto empty = [](Self&, double, double) { return QString(); };
    for (const char* lookup : {"GetZTM_100", "GetZTM_50", "GetZTM_25", "GetZTM_10", "GetZTM_5", "ZTM_100",
                               "ZTM_50", "ZTM_25", "ZTM_10", "ZTM_5"})
        p.Method(lookup, none, {"X", "Y"});
    for (const char* lookup :
         {"GetZTM_100Name",    "GetZTM_50Name",      "GetZTM_25Name",     "GetZTM_10Name",
          "GetZTM_5Name",      "GetZTM_100FullName", "GetZTM_50FullName", "GetZTM_25FullName",
          "GetZTM_10FullName", "GetZTM_5FullName",   "ZTM_100Name",       "ZTM_50Name",
          "ZTM_25Name",        "ZTM_10Name",         "ZTM_5Name",         "ZTM_100FullName",
          "ZTM_50FullName",    "ZTM_25FullName",     "ZTM_10FullName",    "ZTM_5FullName"})
        p.Method(lookup, empty, {"X", "Y"});
    for (const char* lookup : {"Get_ZTM_100_ByName", "Get_ZTM_50_ByName", "Get_ZTM_25_ByName",
                               "Get_ZTM_10_ByName", "Get_ZTM_5_ByName"})
        p.Method(lookup, [](Self&, const QString&) -> TMapSpace* { return nullptr; }, {"aName"});
    p.Computed("WCS", [](Self& s) { return s.FWCS.Get(); }).Public();
}

// User map spaces.

TProperties* TUserMapSpace::GetProperties()
{
    // Bound lazily, so a properties element that came in as a plain child is found on the first
    // request. While there is none, each call searches again.
    if (!FProperties)
        FProperties = FindElementClass<TProperties>();
    return FProperties;
}

void TUserMapSpace::SetProperties(TProperties* properties)
{
    // Taken through GetProperties, not from the field, so that a child not bound yet is replaced
    // as well instead of staying beside the new one.
    TProperties* former = GetProperties();
    if (former == properties)
        return;
    // The field moves on before the former element is freed, so it does not refer to a freed one.
    // With null, the former is freed and the field stays empty.
    FProperties = properties;
    if (former)
        FreeElement(former);
    if (properties && !Contains(properties))
        AddElement(properties);
}

TProperties* TUserMapSpace::GetPropertiesAnyway()
{
    if (!GetProperties())
        FProperties = Add<TDynamicProperties>();
    return FProperties;
}

bool TUserMapSpace::HasPropertyByName(const QString& name)
{
    return Inherited::HasPropertyByName(name) ||
           (!NoProperties() && GetProperties()->HasPropertyByName(name));
}

// The sheet's own value wins only when its text is not empty. If the own value is empty and the
// attached one is "A1", the answer is "A1"; if the attached element has none, the empty own value
// comes back.
Value TUserMapSpace::GetPropertyByName(const QString& name)
{
    const Value own = Inherited::GetPropertyByName(name);
    if (NoProperties() || !own.ToText().isEmpty())
        return own;
    const Value additional = GetProperties()->GetPropertyByName(name);
    return additional.IsNone() ? own : additional;
}

// The attached element is offered the value only when the sheet itself refuses it, so a name known
// to both is written to the sheet alone.
bool TUserMapSpace::SetPropertyByName(const QString& name, const Value& value)
{
    return Inherited::SetPropertyByName(name, value) ||
           (!NoProperties() && GetProperties()->SetPropertyByName(name, value));
}

// The ZM map space.

TMapsZM* TZMSpace::GetZM()
{
    return NamedPart<TMapsZM>(FZM, "ZM");
}

void TZMSpace::SetZM(TMapsZM* source)
{
    if (!source)
        return;
    TMapsZM* zm = GetZM();
    if (zm == source)
        return;
    // From the coarsest level to the finest: each setter needs a valid level above it and takes
    // its corners from there. SetMap50 called before SetMap100 could leave 0 or the corners of a
    // wrong sheet. Only values are copied; the source element is not taken over.
    zm->SetScale(source->GetScale());
    zm->SetMap200(source->GetMap200());
    zm->SetMap100(source->GetMap100());
    zm->SetMap50(source->GetMap50());
    zm->SetMap25(source->GetMap25());
    zm->SetMap10(source->GetMap10());
    zm->FColor = source->FColor;
    zm->FPenWidth = source->FPenWidth;
    zm->FPenStyle = source->FPenStyle;
}

double TZMSpace::GetScale() const
{
    // The const is cast away because GetZM makes the element on first use, so even reading the
    // scale can add a child.
    return const_cast<TZMSpace*>(this)->GetZM()->GetScale();
}

void TZMSpace::SetScale(double scale)
{
    // Rounded rather than cut off, because the ZM element compares its scale for equality: 24999.6
    // must become 25000, while 24999 would match no level of that size.
    GetZM()->SetScale(static_cast<int>(RoundToEven(scale)));
}

double TZMSpace::GetAngle()
{
    return GetZM()->GetAngle();
}

// ZTM sheets.

QString TZTM_5::GetFullName()
{
    // Without a ZTM 50 sheet among the owners the first part is empty, and the result starts with
    // the space.
    auto* sheet50 = FindClassInOwners<TZTM_50>();
    return (sheet50 ? sheet50->FNazev : QString()) + ' ' + GetName();
}

TMapSpace* TZTM_5::LevelSheetAt(TDoubleCoord point)
{
    TZTM* root = GetZTM();
    // GetScale is virtual, so a derived sheet asks for its own level through this same code: a
    // TZTM_10 passes 10000, a TZTM_25 passes 25000.
    return root ? root->GetSheetAt(GetScale(), point.X, point.Y) : nullptr;
}

QString TZTM_5::LevelNameAt(TDoubleCoord point)
{
    TZTM* root = GetZTM();
    return root ? root->GetNameAt(GetScale(), point.X, point.Y) : QString();
}

QString TZTM_5::LevelFullNameAt(TDoubleCoord point)
{
    return LevelNameAt(point);
}

// Odd numbers belong to column 0 and even ones to column 1. The column is matched by FCol and not
// by its index, since columns exist only where sheets were added: with sheet 2 alone, index 0
// holds column 1.
TZTM_5* TZTM_10::Get_ZTM_5_ByNo(int number) const
{
    const int col = (number - 1) % 2;
    for (int index = 0; index < GetColumnCount(); ++index) {
        const TSpaces* column = GetColumn(index);
        const auto* first = column ? As<TZTM_5>(column->GetSpace(0)) : nullptr;
        if (!first || first->FCol != col)
            continue;
        for (TElement* element : column->ElementsView())
            if (auto* sheet = As<TZTM_5>(element); sheet && sheet->GetCislo() == number)
                return sheet;
        // A number belongs to one column only, so the others need no search.
        return nullptr;
    }
    return nullptr;
}

// Numbers run by rows of two from the north-west corner. Number 4 gives column 1 and row 1, so its
// lower left corner lies 2500 east of the western edge and 4000 south of the northern one. A
// number already present returns its sheet.
TZTM_5* TZTM_10::Add_ZTM_5_ByNo(int number)
{
    if (number < 1 || number > 25)
        return nullptr;
    if (TZTM_5* existing = Get_ZTM_5_ByNo(number))
        return existing;
    Owned<TZTM_5> sheet = New_ZTM_5();
    if (!sheet)
        return nullptr;
    const int col = (number - 1) % 2;
    const int row = (number - 1) / 2;
    const double minX = GetMinX() + 2500.0 * col;
    const double minY = GetMaxY() - (2000.0 * row + 2000);
    // The rectangle must be set before AddSpace, which chooses the place in the index by the
    // sheet's centre.
    sheet->SetByDoubleRect({minX, minY, minX + 2500, minY + 2000});
    sheet->FCol = col;
    sheet->FRow = row;
    sheet->SetCislo(number);
    sheet->SetZkratka(QString::number(number).rightJustified(2, '0'));
    sheet->SetName(GetName() + '-' + FZkratka);
    // Kept for the return value, as Release below gives up the ownership.
    TZTM_5* added = sheet.Get();
    AddSpace(sheet.Release());
    return added;
}

// Four sheets of 2500 by 2000 fill the 5000 by 4000 of this one. A second call finds them and adds
// nothing.
void TZTM_10::MakeDetail()
{
    for (int number = 1; number <= 4; ++number)
        Add_ZTM_5_ByNo(number);
}

TZTM_10* TZTM_50::Add_ZTM_10_ByNo(int number)
{
    if (number < 1 || number > 25)
        return nullptr;
    if (TZTM_10* existing = Get_ZTM_10_Byno(number))
        return existing;
    Owned<TZTM_10> sheet = New_ZTM_10();
    if (!sheet)
        return nullptr;
    // Rows of five here: number 7 gives column 1 and row 1, so the sheet starts 5000 east of the
    // western edge and its lower edge lies 8000 south of the northern one. Number 25 gives column
    // 4 and row 4.
    const int col = (number - 1) % 5;
    const int row = (number - 1) / 5;
    const double minX = GetMinX() + 5000.0 * col;
    const double minY = GetMaxY() - (4000.0 * row + 4000);
    sheet->SetByDoubleRect({minX, minY, minX + 5000, minY + 4000});
    sheet->SetCislo(number);
    sheet->SetZkratka(QString::number(number).rightJustified(2, '0'));
    sheet->SetName(GetName() + '-' + FZkratka);
    TZTM_10* added = sheet.Get();
    AddSpace(sheet.Release());
    return added;
}

} // namespace kib
