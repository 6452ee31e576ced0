// The notes of stands and stand groups, in which some items stand under fixed labels.

#include "app/forest/tree/publishing.h"
#include "app/queries/bulk/changes.h"
#include "app/queries/bulk/fill_ins.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

using Group = TPorostniSkupina;

void NahrazeniTextu(TOddeleni& compartment, const QString& from, const QString& to)
{
    // An empty search text would give nothing definite to replace, so the notes are then left
    // alone.
    if (!from.isEmpty())
        ChangeNotes(compartment, [&](const QString& note) { return NahradVse(note, from, to); });
}

/// An item runs from its label to the next semicolon.
QString WithoutItem(const QString& note, const QString& label)
{
    // With the label "Majitel:", the note "a; Majitel:X; b" is split into "a; " and "X; b". The
    // second split drops "X" with its semicolon, and " b" is joined to the head.
    const HeadAndTail around = RozdelNaPrvnim(note, label);
    return around.head + RozdelNaPrvnim(around.tail, ";").tail;
}

QString WithItem(const QString& note, const QString& label, const QString& value)
{
    // The old item is taken out first, so a repeated run replaces it instead of adding a second
    // one. The new item always stands at the end, closed by the semicolon that WithoutItem looks
    // for.
    return WithoutItem(note, label).trimmed() + u' ' + label + value + u';';
}

void DoplnStareOznDoPSK_text1(TOddeleni& compartment)
{
    const QString label = "Pův.ozn:";
    for (Group* group : compartment.Groups()) {
        const QString& note = group->FPSK_TEXT;
        // A group without an old designation also loses an item left from before, so the note does
        // not keep an outdated one.
        Store(*group, &Group::FPSK_TEXT,
              IsBlank(group->FStareOzn) ? WithoutItem(note, label) : WithItem(note, label, group->FStareOzn));
    }
}

void DoplnJmenoMajiteleDoPOR_text(TOddeleni& compartment)
{
    for (TPorost* stand : compartment.Stands())
        Store(*stand, &TPorost::FPOR_TEXT,
              WithItem(stand->FPOR_TEXT, "Majitel:", stand->GetPropertyStringByName("MAJ_NAZ")));
}

void DoplnSTR_VRSaMNG_REZIMaKODLOKDRUH(TOddeleni& compartment)
{
    const auto item = [](const char* label, const QString& value) {
        // An empty value gives no text at all, so its label does not appear either. These items
        // end with a comma, not with the semicolon used by WithItem.
        return value.isEmpty() ? value : label + value + u',';
    };
    for (Group* group : compartment.Groups()) {
        // Points the user to each group that has such a code; the note is extended whether or not
        // the message appears.
        if (!group->FKodLokDruh.isEmpty())
            ShowMessage(group->CeleOznaceni());
        Store(*group, &Group::FPSK_TEXT,
              group->FPSK_TEXT + item("mng.r. ", group->FMNG_REZIM) + item("Str.vrs. ", group->FSTR_VRS) +
                  item(" Lokalita ", group->FKodLokDruh));
    }
}

void PrejmenujPSKdelTxtNepis(TOddeleni& compartment)
{
    for (Group* group : compartment.Groups()) {
        if (IsBlank(group->FTxtNepis))
            continue;
        for (TEtaz* storey : group->Storeys()) {
            // Storeys that bear the group's name are renamed along with it. This needs the old
            // FPSK, so it must happen before the group's own designation is assigned below.
            if (BezMezer(storey->FETAZ) == BezMezer(group->FPSK))
                Assign(*storey, "ETAZ", group->FTxtNepis);
        }
        // Called after the storeys have their new names, because the designation is built anew and
        // not simply copied from FTxtNepis.
        Assign(*group, "PSK", group->PSKzEtazi3());
        // The user is warned when the resulting designation is not the one wanted.
        if (BezMezer(group->FPSK) != BezMezer(group->FTxtNepis))
            ShowMessage(" pozor " + group->CeleOznaceni());
    }
}

} // namespace

void RegisterTextOperations()
{
    Publisher<TOddeleni>::Extend([](Publisher<TOddeleni>& p) {
        p.Method("NahrazeniTextu", NahrazeniTextu, {"nahrazovany", "cimNahradit"});
        p.Method("DoplnSTR_VRSaMNG_REZIMaKODLOKDRUH", DoplnSTR_VRSaMNG_REZIMaKODLOKDRUH);
        p.Method("PrejmenujPSKdelTxtNepis", PrejmenujPSKdelTxtNepis);
        p.Method("DoplnVelkaPismenaDoText",
                 [](TOddeleni& compartment) { ChangeNotes(compartment, VelkePrvniPismeno); });
        p.Method("DoplnStareOznDoPSK_text1", DoplnStareOznDoPSK_text1);
        p.Method("DoplnJmenoMajiteleDoPOR_text", DoplnJmenoMajiteleDoPOR_text);
    });
}

} // namespace kib
