// Repairs of designations and notes that came from other sources, and fill-ins from a table of the caller.

#include "app/codelists/support/designations.h"
#include "app/codelists/tables/table_adaptor.h"
#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

using Group = TPorostniSkupina;

// Touches the storeys alone; the designations of the groups are left to the caller.
void DropLeadingZeros(const std::vector<TEtaz*>& storeys)
{
    for (TEtaz* storey : storeys)
        Assign(*storey, "ETAZ", NormalizujOznBezNuly(storey->FETAZ));
}

void LowerStandLetters(TOddeleni& compartment)
{
    for (TPorost* stand : compartment.Stands())
        Assign(*stand, "POR", stand->FPOR.toLower());
}

void UberNulyVPSK(TOddeleni& compartment)
{
    // The leading zero becomes a space, so the other characters keep their places for
    // NormalizujOznPSK: "01a" goes in as " 1a".
    for (Group* group : compartment.Groups())
        Assign(*group, "PSK",
               NormalizujOznPSK(group->FPSK.startsWith(u'0') ? u' ' + group->FPSK.mid(1) : group->FPSK));
    DropLeadingZeros(compartment.Storeys());
}

void Uber0vOznPSK(TOddeleni& compartment)
{
    // The storeys come first, because PSKzEtazi3 makes the group's designation from them. The
    // former designation of the group is not used.
    DropLeadingZeros(compartment.Storeys());
    for (Group* group : compartment.Groups())
        Assign(*group, "PSK", group->PSKzEtazi3());
}

/// Deletes the placeholders.
void SmazXXXvv(TOddeleni& compartment)
{
    for (Group* group : compartment.Groups()) {
        // Case does not count. XX is no placeholder for a group, only for a storey.
        if (const QString name = group->FPSK.toUpper(); name == u"XXX" || BezMezer(name) == u"VV")
            group->OwnerPorost()->PresunDoSmazPorostniSkupinu(group);
    }
    // The storeys are asked for only now, after the placeholder groups have been moved out.
    for (TEtaz* storey : compartment.Storeys()) {
        if (const QString name = storey->FETAZ.toUpper(); name == u"XXX" || name == u"XX")
            storey->OwnerPorostniSkupina()->PresunDoSmazEtaz(storey);
    }
}

void OpravCestinu(TOddeleni& compartment)
{
    ChangeNotes(compartment, Cp852NaWindows);
}

void PorostyDleDilcu(TOddeleni& compartment)
{
    // Stands of one sub-compartment are all given the same letter: under "B" each is assigned "b".
    for (TPorost* stand : compartment.Stands())
        Assign(*stand, "POR", stand->OwnerDilec()->FDIL.toLower());
}

void OpravTarnu(TOddeleni& compartment)
{
    for (TDilec* subCompartment : compartment.SubCompartments())
        Assign(*subCompartment, "DIL", QString("A"));
    LowerStandLetters(compartment);
    for (TDrevina* row : compartment.Rows()) {
        // The new code is padded with a space to the three characters of the old one.
        if (row->FDR_ZKR == u"BOR")
            Assign(*row, "DR_ZKR", QString("BO "));
        else if (row->FDR_ZKR == u"000" || row->FDR_ZKR == u"???")
            row->OwnerEtaz()->PresunDoSmazDrevina(row);
    }
    for (TZalesneni* record : Gather(compartment.Storeys(), &TEtaz::Afforestations)) {
        // The area is tested first: a record below 0.001 goes away whatever its species, and only
        // the others can have BOR rewritten.
        if (record->FZAL_P < 0.001)
            record->OwnerEtaz()->PresunDoSmazZalesneni(record);
        else if (record->FZAL_DR == u"BOR")
            Assign(*record, "ZAL_DR", QString("BO "));
    }
}

void OpravPolivnu1(TOddeleni& compartment)
{
    LowerStandLetters(compartment);
    ChangeNotes(compartment, HexKodyNaCestinu);
}

void OpravTrupese(TOddeleni& compartment)
{
    // One function serves the notes and both kinds of designation, so that the sign is treated
    // alike in all of them.
    const auto clean = [](const QString& text) { return BezZnaku(text, u'='); };
    LowerStandLetters(compartment);
    ChangeNotes(compartment, clean);
    for (Group* group : compartment.Groups())
        Assign(*group, "PSK", clean(group->FPSK));
    for (TEtaz* storey : compartment.Storeys())
        Assign(*storey, "ETAZ", clean(storey->FETAZ));
}

using KeyFields = std::vector<std::pair<QString, QString>>;

/// Goes to the row of an element, whose key is its compartment, its sub-compartment and the `lower` fields.
/// Without one the user is shown the complaint and the key of the nearest row.
bool FindRow(Dataset* table, const TPorost& stand, const KeyFields& lower, const QString& complaint)
{
    // The callers look up before they write, so nothing has been changed yet when this is thrown.
    if (!table)
        throw Error("Není zadána tabulka.");
    KeyFields key = {{"ODD", QString::number(stand.OwnerOddeleni()->FODD)},
                     {"DIL", stand.OwnerDilec()->FDIL}};
    key.insert(key.end(), lower.begin(), lower.end());
    // From here on the assignments fill the search key and not a row of the table, until
    // GotoNearest uses it.
    table->EditKey();
    for (const auto& [field, value] : key)
        table->FieldByName(field).SetString(value);
    // Can land on a row that only comes close, so each key field is compared below.
    table->GotoNearest();

    // The loop runs on after a mismatch, so that the complaint shows the whole key of the nearest
    // row, as in "12"A"b" for compartment 12, sub-compartment A and stand b.
    bool found = true;
    QString nearest;
    for (const auto& [field, value] : key) {
        const QString text = table->FieldByName(field).AsString();
        // The sub-compartment has to match to the character; the other fields are compared after
        // BezMezer on both sides.
        found = found && (field == u"DIL" ? text == value : BezMezer(text) == BezMezer(value));
        nearest += u'"' + text;
    }
    if (!found)
        ShowMessage(complaint + nearest + u'"');
    return found;
}

const QString kGroupMissing = "nenašel jsem skupinu ";

void DoplnTextyPORiPSK(TOddeleni& compartment, TMujTFDQueryTTable* table)
{
    for (Group* group : compartment.Groups()) {
        // A group without a row keeps its text, and the loop goes on after the message.
        const TPorost& stand = *group->OwnerPorost();
        if (FindRow(table, stand, {{"POR", stand.FPOR}, {"PSK", group->FPSK}},
                    kGroupMissing + group->CeleOznaceni()))
            Store(*group, &Group::FPSK_TEXT, table->FieldByName("PSK_TEXT").AsString());
    }
}

void DoplnTextyPOR(TOddeleni& compartment, TMujTFDQueryTTable* table)
{
    for (TPorost* stand : compartment.Stands()) {
        // The key stops at the stand here. The text comes from POR_TEXT_string, a column that is
        // not named like the field it fills.
        if (FindRow(table, *stand, {{"POR", stand->FPOR}}, kGroupMissing + stand->CeleOznaceni()))
            Store(*stand, &TPorost::FPOR_TEXT, table->FieldByName("POR_TEXT_string").AsString());
    }
}

void DoplnTVdleDrus(TOddeleni& compartment, TMujTFDQueryTTable* table)
{
    for (TDrevina* row : compartment.Rows()) {
        TEtaz& storey = *row->OwnerEtaz();
        // Skipped before the look-up, so a row of such a storey brings up no message.
        if (storey.GetODVOZ_TEZ() != u"I")
            continue;
        const KeyFields key = {{"PSK", storey.OwnerPorostniSkupina()->FPSK},
                               {"ETAZ", storey.FETAZ},
                               {"DR_ZKR", row->GetDR_ZKR()}};
        if (!FindRow(table, *storey.OwnerPorost(), key, "nenašel jsem drevinu " + row->CeleOznaceni()))
            continue;
        // Each name is a column of the table and a property of the row at once, so the two have to
        // stay alike. The values go through Assign, with the side effects of each property.
        for (const char* value : {"N_ProcentoTV", "N_ObjemHaTV", "DR_TV"})
            Assign(*row, value, table->FieldByName(value).AsInteger());
    }
}

} // namespace

void RegisterDesignationRepairs()
{
    // Publishes the repairs by name. Helpers such as DropLeadingZeros, LowerStandLetters and
    // FindRow are not in the list and can be reached only through them.
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("UberNulyVPSK", UberNulyVPSK);
        p.Method("Uber0vOznPSK", Uber0vOznPSK);
        p.Method("SmazXXXvv", SmazXXXvv);
        p.Method("OpravCestinu", OpravCestinu);
        p.Method("PorostyDleDilcu", PorostyDleDilcu);
        p.Method("OpravTarnu", OpravTarnu);
        p.Method("OpravPolivnu1", OpravPolivnu1);
        p.Method("OpravTrupese", OpravTrupese);
        p.Method("DoplnTextyPORiPSK", DoplnTextyPORiPSK, {"tbDrus"});
        p.Method("DoplnTextyPOR", DoplnTextyPOR, {"tbDrus"});
        p.Method("DoplnTVdleDrus", DoplnTVdleDrus, {"tbDrus"});
    });
}

} // namespace kib
