/*
 * Keeps a current unit, group, parcel and part, and offers lookups that move these cursors, so
 * that a script can work down the cadastre step by step. Groups and parcels are sought in the
 * current unit, parts in the current parcel; hence a unit has to be selected first and a parcel
 * before its parts. Most lookups go through SelectIn, which runs the method of the current parent
 * and makes the result current, even when it is null. UpdateAll, Sort and Disconnect ignore the
 * cursors and walk the whole tree.
 */
#include "app/gis/cadastre/parcel_model.h"

#include "app/gis/support/publishing.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"

namespace kib {
namespace {

using Group = Tgis_SkupinaParcel;
using Parcel = Tgis_Parcela;
using Part = Tgis_ParcelaCast;
using Unit = Tgis_Katastr;

/// With the sub-number even where it is 0.
QString FullText(ParcelNumber number)
{
    // Gives "15/0" where the parcel's own name would be "15".
    return QString("%1/%2").arg(number.number).arg(number.subNumber);
}

void UpdateIfAny(TRectEntity* entity)
{
    // The lists of a group stay null until something is added, so a missing one is normal.
    if (entity)
        entity->Update();
}

void UpdateParcels(TRectEntity* list)
{
    // The parcels come before their list, since the list's extent rests on theirs.
    for (Parcel* parcel : ChildrenOf<Parcel>(list))
        parcel->Update();
    UpdateIfAny(list);
}

} // namespace

KIB_PUBLISH(Tgis_ParcelModel, "e_KatastrModel")
{
    // Reads -1 when nothing is current.
    const auto number = [](auto cursor) { return Via(cursor, &Tgis_KatastralElement::GetCislo, -1); };
    const auto parcelText = [](Parcel& parcel) { return FullText(parcel.GetNumber()); };
    const auto partText = [](Part& part) { return FullText(part.GetPKNumber()); };
    // Assigning the text only selects: it never creates a part, whatever FAutoCreate says, and it
    // takes parts with either value of GP.
    const auto selectPart = [](Self& model, const QString& text) {
        const ParcelNumber parsed = ParcelNumber::Parse(text);
        model.GetParCastPKCislo(parsed.number, parsed.subNumber, false, false);
    };

    p.Property("ActualKatastr", &Self::GetActualKatastr, &Self::SetActualKatastr).NotStored();
    p.Property("ActualSkupinaParcel", &Self::GetActualSkupinaParcel, &Self::SetActualSkupinaParcel)
        .NotStored();
    p.Property("ActualParcela", &Self::GetActualParcela, &Self::SetActualParcela).NotStored();
    p.Property("ActualParCast", &Self::GetActualParCast, &Self::SetActualParCast).NotStored();
    PublishSelector(p, "Katastr_Cislo", number(&Self::GetActualKatastr), &Self::GetKatastrCislo,
                    &Self::CreateKatastrCislo);
    PublishSelector(p, "SkupinaParcel_Cislo", number(&Self::GetActualSkupinaParcel),
                    &Self::GetSkupinaParcelCislo, &Self::CreateSkupinaParcelCislo);
    // Assigning selects the group that has this comment; it does not rewrite the comment of the
    // current group.
    p.Property("SkupinaParcel_Comment", Via(&Self::GetActualSkupinaParcel, &Group::GetComment),
               &Self::GetSkupinaParcelComment)
        .NotStored();
    p.Property("Parcela_CisloPodlomeni", Via(&Self::GetActualParcela, parcelText), &Self::SelectParcel)
        .NotStored();
    p.Property("ParCastPK_CisloPodlomeni", Via(&Self::GetActualParCast, partText), selectPart).NotStored();
    PublishTrigger(p, "UpdateAll", &Self::UpdateAll);
    PublishTrigger(p, "Sort", &Self::Sort);
    p.Field("FullTest", &Self::FFullTest).NotStored();
    PublishSwitch(p, "Disconnect", &Self::Disconnect);
    p.Field("Version", &Self::FVersion);
    p.Field("AutoCreate", &Self::FAutoCreate);

    p.Method("GetKatastrCislo", &Self::GetKatastrCislo, {"Cislo"});
    p.Method("CreateKatastrCislo", &Self::CreateKatastrCislo, {"Cislo"});
    p.Method("GetSkupinaParcelCislo", &Self::GetSkupinaParcelCislo, {"Cislo"});
    p.Method("CreateSkupinaParcelCislo", &Self::CreateSkupinaParcelCislo, {"Cislo"});
    p.Method("GetSkupinaParcelComment", &Self::GetSkupinaParcelComment, {"Comment"});
    p.Method("CreateSkupinaParcelComment", &Self::CreateSkupinaParcelComment, {"Comment"});
    p.Method("GetParcelaCislo", &Self::GetParcelaCislo, {"Parcis", "Parpod", "KatuzeKodPuv"});
    p.Method("CreateParcelaCislo", &Self::CreateParcelaCislo, {"Parcis", "Parpod", "KatuzeKodPuv"});
    p.Method("CreateParCast", &Self::CreateParCast);
    p.Method("GetParCastPKCislo", &Self::GetParCastPKCislo, {"PKCis", "PKPod", "GP", "UseGP"});
    p.Method("CreateParCastPKCislo", &Self::CreateParCastPKCislo, {"PKCis", "PKPod"});
    p.Method("GetParCastPKCisloDil", &Self::GetParCastPKCisloDil, {"PKCis", "PKPod", "PKDil", "GP", "UseGP"});
    p.Method("CreateParCastPKCisloDil", &Self::CreateParCastPKCisloDil, {"PKCis", "PKPod", "PKDil"});
    p.Method("GetParCastDil", &Self::GetParCastDil, {"PKDil", "GP", "UseGP"});
    p.Method("CreateParCastDil", &Self::CreateParCastDil, {"PKDil"});
    p.Method("GetParCastID", &Self::GetParCastID, {"ID"});
    p.Method("CreateParCastID", &Self::CreateParCastID, {"ID"});
    p.Method("FreeAll", &Self::FreeAll);
}

/// Runs an operation of the current Parent, and makes its result current.
template <class Parent, class Operation, class... Arguments>
auto* Tgis_ParcelModel::SelectIn(Operation operation, const Arguments&... arguments)
{
    Parent* parent = cursors_.Get<Parent>();
    // Without a current parent nothing happens and the cursor keeps its value. With one, a failed
    // search makes the cursor null, so the selection never shows an element that was not asked
    // for.
    return parent ? cursors_.Set((parent->*operation)(arguments...)) : nullptr;
}

Unit* Tgis_ParcelModel::GetKatastrCislo(int number)
{
    // The cursor can still hold a unit that has left the model, so its number alone is not enough.
    // Contains also stands in front of the access to a unit that may be null.
    if (Unit* current = GetActualKatastr(); Contains(current) && current->GetCislo() == number)
        return current;
    return cursors_.Set(FirstChild<Unit>(this, [number](Unit& unit) { return unit.GetCislo() == number; }));
}

Unit* Tgis_ParcelModel::CreateKatastrCislo(int number)
{
    // A successful lookup has already made the unit current, so only a miss has to add one. Either
    // way the cursor holds the result.
    if (!GetKatastrCislo(number))
        cursors_.Set(Add<Unit>())->SetCislo(number);
    return GetActualKatastr();
}

Group* Tgis_ParcelModel::GetSkupinaParcelCislo(int number)
{
    // The current group answers for its own number without a search.
    if (Group* current = GetActualSkupinaParcel(); current && current->GetCislo() == number)
        return current;
    return SelectIn<Unit>(&Unit::GetSkupinaParcelCislo, number);
}

Group* Tgis_ParcelModel::CreateSkupinaParcelCislo(int number)
{
    // Needs a current unit; without one the result is null and no group is created.
    return SelectIn<Unit>(&Unit::CreateSkupinaParcelCislo, number);
}

Group* Tgis_ParcelModel::GetSkupinaParcelComment(const QString& comment)
{
    return SelectIn<Unit>(&Unit::GetSkupinaParcelComment, comment);
}

Group* Tgis_ParcelModel::CreateSkupinaParcelComment(const QString& comment)
{
    return SelectIn<Unit>(&Unit::CreateSkupinaParcelComment, comment);
}

Parcel* Tgis_ParcelModel::GetParcelaCislo(int number, int subNumber, int formerUnit)
{
    // A deleted parcel lives on, outside any unit, for as long as its group holds it.
    Parcel* current = GetActualParcela();
    // A negative former unit means any here, so -1 accepts the current parcel 15/2 whatever its
    // former unit. On this path the group cursor stays as it is.
    if (current && current->GetKatastr() && current->Matches({number, subNumber}, UnlessNegative(formerUnit)))
        return current;
    if (!GetActualKatastr())
        return nullptr;
    Parcel* parcel = GetActualKatastr()->GetParcelaCislo(number, subNumber, formerUnit);
    // The group cursor follows the parcel: a miss, or a parcel in no group, leaves no current
    // group. That matters for CreateParcelaCislo, which passes the current group on.
    SetActualSkupinaParcel(parcel ? parcel->GetSkupinaParcel() : nullptr);
    return cursors_.Set(parcel);
}

Parcel* Tgis_ParcelModel::CreateParcelaCislo(int number, int subNumber, int formerUnit)
{
    // Select the intended group beforehand, since the current one goes along with the request; it
    // may be null.
    return SelectIn<Unit>(&Unit::CreateParcelaCislo, number, subNumber, formerUnit, GetActualSkupinaParcel());
}

void Tgis_ParcelModel::SelectParcel(const QString& text)
{
    // Takes number, sub-number and former unit as in "15/2\7", which splits into 15 and "2\7",
    // then into 2 and 7. For "15/2" the former unit is -1, and for "15" the sub-number is 0 as
    // well.
    const SplitText whole = StringAsTwoParams(text, u'/');
    const SplitText rest = StringAsTwoParams(whole.value, u'\\');
    const std::optional<int> subNumber = TryStrToInt(rest.name);
    // Without a readable sub-number the former unit is ignored too: "15/x\7" is taken as 15/0 with
    // -1.
    const int formerUnit = subNumber ? StrToIntDef(rest.value, -1) : -1;
    // Both methods take the same arguments, so the switch only decides whether a miss creates the
    // parcel. The result is dropped, because the cursor carries it.
    const auto select = FAutoCreate ? &Self::CreateParcelaCislo : &Self::GetParcelaCislo;
    (this->*select)(StrToIntDef(whole.name, 0), subNumber.value_or(0), formerUnit);
}

Part* Tgis_ParcelModel::CreateParCast()
{
    return SelectIn<Parcel>(&Parcel::CreateParCast);
}

Part* Tgis_ParcelModel::GetParCastPKCislo(int number, int subNumber, bool gp, bool useGP)
{
    // Each call starts at the first part and so finds the same match again. Further ones come from
    // GetNextParcastPKCislo of the parcel.
    return SelectIn<Parcel>(&Parcel::GetParcastPKCislo, number, subNumber, gp, useGP);
}

Part* Tgis_ParcelModel::CreateParCastPKCislo(int number, int subNumber)
{
    // Finds or creates within the current parcel, with the rules of the parcel's own method.
    return SelectIn<Parcel>(&Parcel::CreateParcastPKCislo, number, subNumber);
}

Part* Tgis_ParcelModel::GetParCastPKCisloDil(int number, int subNumber, int piece, bool gp, bool useGP)
{
    return SelectIn<Parcel>(&Parcel::GetParcastPKCisloDil, number, subNumber, piece, gp, useGP);
}

Part* Tgis_ParcelModel::CreateParCastPKCisloDil(int number, int subNumber, int piece)
{
    return SelectIn<Parcel>(&Parcel::CreateParcastPKCisloDil, number, subNumber, piece);
}

Part* Tgis_ParcelModel::GetParCastDil(int piece, bool gp, bool useGP)
{
    return SelectIn<Parcel>(&Parcel::GetParcastDil, piece, gp, useGP);
}

Part* Tgis_ParcelModel::CreateParCastDil(int piece)
{
    return SelectIn<Parcel>(&Parcel::CreateParcastDil, piece);
}

Part* Tgis_ParcelModel::GetParCastID(const QString& id)
{
    return SelectIn<Parcel>(&Parcel::GetParcastID, id);
}

Part* Tgis_ParcelModel::CreateParCastID(const QString& id)
{
    // The identifier is sought in the current parcel only, so the same one in another parcel does
    // not prevent a new part.
    return SelectIn<Parcel>(&Parcel::CreateParcastID, id);
}

void Tgis_ParcelModel::UpdateAll()
{
    // Works from the inside out, because an outer extent is only right once the inner ones are.
    for (Unit* unit : ElementsOf<Unit>()) {
        for (Group* group : ChildrenOf<Group>(unit->GetSkupinyParcel())) {
            // A group may hold parcels that were never added to the unit, so the pass over the
            // unit's parcels below does not replace this one. Parcels in both lists are updated
            // twice.
            UpdateParcels(group->GetParcely());
            UpdateIfAny(group->GetParCasti());
            group->Update();
        }
        UpdateIfAny(unit->GetSkupinyParcel());
        UpdateParcels(unit->GetParcely());
        unit->Update();
    }
    // The model comes last, when the units have their new extents.
    ResetAndUpdate();
}

void Tgis_ParcelModel::Sort()
{
    SortChildren<Unit>(this, &Unit::GetCislo);
    for (const Unit* unit : ElementsOf<Unit>()) {
        SortChildren<Parcel>(unit->GetParcely(), &Parcel::GetNumber);
        SortChildren<Group>(unit->GetSkupinyParcel(), &Group::GetCislo);
        for (const Group* group : ChildrenOf<Group>(unit->GetSkupinyParcel())) {
            // Sorting can change which parcel is first, and with it the part that speaks for the
            // group. If 20 stood before 15, GetFirstParCast, GetLV and the owner taken from that
            // part now come from 15.
            SortChildren<Parcel>(group->GetParcely(), &Parcel::GetNumber);
            // Single parts are ordered by the number of the parcel they belong to. The order of
            // parts inside a parcel is left alone, so its first part stays the same.
            SortChildren<Part>(group->GetParCasti(), Via(&Part::GetParcela, &Parcel::GetNumber));
        }
    }
}

void Tgis_ParcelModel::Disconnect()
{
    // Only the links to stands and stand groups end; the groups keep their parcels and parts.
    for (const Unit* unit : ElementsOf<Unit>()) {
        for (Group* group : ChildrenOf<Group>(unit->GetSkupinyParcel()))
            group->Disconnect();
    }
}

void Tgis_ParcelModel::FreeAll()
{
    // The current unit is let go while the elements still exist, before the inherited method frees
    // them.
    SetActualKatastr(nullptr);
    Inherited::FreeAll();
}

} // namespace kib
