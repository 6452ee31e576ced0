/*
 * Names, copies and edits a stand group and merges groups within a subcompartment. The group's
 * designation can be rebuilt from those of its storeys, and new designations are aligned before
 * they are stored or looked up. Its note is one text in which marks open special sections; the
 * readers cut it at these marks, and adding or deleting text relies on those readers. Merging ties
 * the parts together: it finds groups by aligned name, hands over their storeys and renames the
 * target through SetPSK.
 */
#include "app/forest/tree/stand_group.h"

#include "app/codelists/support/designations.h"
#include "app/forest/base/environment.h"
#include "app/forest/tree/compartment.h"
#include "app/forest/tree/publishing.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

// Reading, adding and deleting all search for these exact words, so a changed mark would no longer
// find the sections in notes already stored.
const QString kNmdMark = QStringLiteral("NMD:");
const QString kDtoMark = QStringLiteral("DTO:");
const QString kWrongTypeMark = QStringLiteral("Chybná typologie:");

/// The plan's tables hold no longer note.
constexpr int kLongestNote = 1023;

} // namespace

KIB_PUBLISH(TPorostniSkupinaMoje, "E_LesOdd") {}

KIB_PUBLISH(TPorostniSkupinaMN, "E_LesOdd")
{
    p.Computed("PorostniSkupina", &Self::GetAktualniPrvek);
}

QString TPorostniSkupina::CeleOznaceni() const
{
    const TPorost* stand = OwnerPorost();
    return (stand ? stand->CeleOznaceni() : QString()) + " Skup: " + FPSK;
}

// Spaces are taken out of the group's designation only; the stand's part comes as the stand gives
// it.
QString TPorostniSkupina::CeleOznaceniKratce() const
{
    const TPorost* stand = OwnerPorost();
    return (stand ? stand->CeleOznaceniKratce() : QString()) + BezMezer(FPSK);
}

const CellNames& TPorostniSkupina::MarkedCells() const
{
    static const CellNames cells =
        CellNames{"PSK",      "PSK_P",    "PSK_P_VOQ", "KU_KOD",    "KVAL_P",   "SKUPPARC",
                  "LES_URAD", "HOSP_ZP",  "TER_TYP",   "LT",        "PSK_V",    "PRIB_VZD",
                  "CIL_HS",   "StareOzn", "DAN",       "POT_VLAST", "Uzivatel", "Terenni_skupina",
                  "SLT",      "PSK_TEXT", "Face",      "BotanLok",  "ZoolLok",  "GMFLok",
                  "StupPrir", "TypManag", "PLT",       "TxtNepis",  "LVS"} +
        ProtectionCells();
    return cells;
}

// Every storey makes its own copy and the new group adopts it, so changes to one group's storeys
// do not reach the other's.
Owned<TPorostniSkupina> TPorostniSkupina::KopiePorostniSkupiny()
{
    Owned<TPorostniSkupina> copy = CopyOf(*this);
    for (TEtaz* storey : Storeys())
        copy->EtazMN()->Adopt(storey->KopieEtaze());
    return copy;
}

void TPorostniSkupina::NastavBylEditovan()
{
    SetBylEditovan(true);
    for (TEtaz* storey : Storeys())
        storey->NastavBylEditovan();
}

void TPorostniSkupina::SetPSK(const QString& designation)
{
    const QString aligned = NormalizujOznPSK(designation);
    TLesniMnozina* groups = OwnerLesniMnozina();
    // A designation that differs only in case or outer spaces skips the look-up, which would
    // otherwise find the group itself and refuse. A group outside any set has nothing to clash
    // with.
    if (groups && UpperTrimmed(aligned) != UpperTrimmed(FPSK) &&
        groups->HodnotaPropertyExistuje("PSK", aligned)) {
        PipniAZobraz("Porostní skupina \"" + aligned +
                     "\" už existuje. Stávající skupina nebude přejmenována.");
        // Leaves before either the field or the name has changed, so the two stay in step.
        return;
    }
    FPSK = aligned;
    NameAfter(aligned, "SKUP");
}

// Blank and repeated designations are left out, so storeys "4", "4" and a blank one give just "4".
QString TPorostniSkupina::PSKzEtazi3() const
{
    QStringList designations;
    for (const TEtaz* storey : Storeys()) {
        if (!IsBlank(storey->FETAZ) && !designations.contains(storey->FETAZ))
            designations.append(storey->FETAZ);
    }
    std::stable_sort(designations.begin(), designations.end(), [](const QString& a, const QString& b) {
        // The sort needs a strict order. Two designations that PorovnejOznaceni accepts either way
        // round count as equal here and keep the order of their storeys.
        return PorovnejOznaceni(a, b) && !PorovnejOznaceni(b, a);
    });
    return designations.join(u'/');
}

QString TPorostniSkupina::PSKzEtaziProKont() const
{
    QStringList designations;
    // Prepending turns the order of the storeys round, so "5", "10" becomes "10/5". Unlike
    // PSKzEtazi3, this keeps repeated and blank designations and does not sort.
    for (const TEtaz* storey : Storeys())
        designations.prepend(OdstranKoncovyZnak(storey->FETAZ, u' '));
    return designations.join(u'/');
}

bool TPorostniSkupina::JePritomenNMD_DTO() const
{
    return FPSK_TEXT.contains(kNmdMark) || FPSK_TEXT.contains(kDtoMark) || FPSK_TEXT.contains(kWrongTypeMark);
}

QString TPorostniSkupina::NMD_Text() const
{
    return TextMezi(FPSK_TEXT, kNmdMark, kDtoMark);
}

QString TPorostniSkupina::DTO_Text() const
{
    // The marks are swapped compared with NMD_Text, so the two sections can stand in either order
    // and each ends where the other begins.
    return TextMezi(FPSK_TEXT, kDtoMark, kNmdMark);
}

QString TPorostniSkupina::ChybnyLT_Text() const
{
    // This section ends at the first full stop, so its text cannot contain one.
    return TextMezi(FPSK_TEXT, kWrongTypeMark, ".");
}

QString TPorostniSkupina::Poznamka_Text() const
{
    // The section on the wrong type is taken out first, with its mark and full stop, because it
    // may stand within the plain note. Cutting at both other marks then leaves what comes before
    // the earlier one.
    const QString text = NahradVse(FPSK_TEXT, kWrongTypeMark + ChybnyLT_Text() + u'.', {});
    return RozdelNaPrvnim(RozdelNaPrvnim(text, kNmdMark).head, kDtoMark).head;
}

void TPorostniSkupina::PRIDPOZN(const QString& text)
{
    // The whole note is searched, so a text that already occurs inside a section is not added
    // again.
    if (!text.isEmpty() && FPSK_TEXT.contains(text))
        return;
    // The text goes in before the sections, since anything after a mark would be read as part of
    // that section. Adding "x" to "a NMD:b" puts it between "a" and the mark.
    QString note = Poznamka_Text() + u' ' + text;
    if (!IsBlank(NMD_Text()))
        note += u' ' + kNmdMark + NMD_Text();
    if (!IsBlank(DTO_Text()))
        note += u' ' + kDtoMark + DTO_Text();
    // A note of exactly 1023 characters still fits. A longer one is refused as a whole and the old
    // note stays, so no section is cut short.
    if (note.size() > kLongestNote)
        ShowMessage("Do poznámky skupiny " + CeleOznaceni() + " nelze přidat.");
    else
        FPSK_TEXT = note;
}

// A section goes together with its mark, so the same words elsewhere in the note stay.

void TPorostniSkupina::smazNMD_Text()
{
    // The second removal takes a mark that is still left without its text.
    FPSK_TEXT.remove(kNmdMark + NMD_Text()).remove(kNmdMark);
}

void TPorostniSkupina::smazDTO_Text()
{
    FPSK_TEXT.remove(kDtoMark + DTO_Text()).remove(kDtoMark);
}

TEtaz* TPorostniSkupina::EtazJmenem(const QString& designation) const
{
    return LastThat(Storeys(),
                    [&](const TEtaz* storey) { return BezMezer(storey->FETAZ) == BezMezer(designation); });
}

// Prefers the last storey whose designation has two or more characters without spaces, such as
// "10", and otherwise takes the first storey.
TEtaz* TPorostniSkupina::DvoumistnaEtaz()
{
    TEtaz* storey =
        LastThat(Storeys(), [](const TEtaz* candidate) { return BezMezer(candidate->FETAZ).size() >= 2; });
    return storey ? storey : EtazMN()->At(0);
}

void TPorostniSkupina::PresunDoSmazEtaz(TEtaz* storey)
{
    MoveToDeleted(storey, EtazMN(), SmazanyEtazMN());
}

// Groups store their designation aligned, so the set aligns names in the same way before it
// creates or renames an item.
void TPorostniSkupinaMN::SetNovyPrvek(const QString& shortName)
{
    Inherited::SetNovyPrvek(NormalizujOznPSK(shortName));
}

void TPorostniSkupinaMN::SetJmenoAktualnihoPrvku(const QString& shortName)
{
    Inherited::SetJmenoAktualnihoPrvku(NormalizujOznPSK(shortName));
}

void TPorostniSkupinaMN::SetNovyNeboAktualniPrvek(const QString& shortName)
{
    // The look-up and the making take the designation aligned once.
    SetNovyNeboAktualniZarovnany(NormalizujOznPSK(shortName));
}

void TPorostniSkupinaMN::SetNovyNeboAktualniZarovnany(const QString& aligned)
{
    SelectOrAddShort(aligned);
}

void SlucSkupinyDilce(TDilec& subCompartment, const QString& designations)
{
    const QStringList names = designations.split(u'/');
    // The first name is the target and the others merge into it, so a single name leaves nothing
    // to do.
    if (names.size() < 2)
        return;
    for (TPorost* stand : subCompartment.Stands()) {
        TPorostniSkupinaMN& groups = *stand->PorostniSkupinaMN();
        const auto named = [&](const QString& name) {
            // Goes through the form without zeros before aligning, so that differently written
            // names lead to the same group.
            return groups.prvekDleJmena(NormalizujOznPSK(NormalizujOznBezNuly(name)));
        };
        TPorostniSkupina* target = named(names.front());
        if (!target)
            continue;
        for (const QString& name : names.mid(1)) {
            // Names without a group are passed over, and so is a repeated target, which would
            // otherwise be merged into itself and freed.
            if (TPorostniSkupina* merged = named(name); merged && merged != target) {
                // The storeys have to be handed over before the group is freed.
                target->EtazMN()->AddAllFromRev(merged->EtazMN());
                merged->Free();
            }
            // The new designation can only be worked out once the target has the added storeys.
            target->SetPSK(target->PSKzEtazi3());
        }
        groups.SetAktualniPrvek(target);
        // Only the first stand that has the target group is treated; later stands stay as they
        // are, even with groups of the same names.
        return;
    }
}

} // namespace kib
