/*
 * Fills nature protection and notes of areas and stands from the rows of the stand-category table.
 * ForEachRow narrows the table to the closest level that has rows and calls a function for each
 * row that applies; that function reads the table at its current position and answers whether the
 * row said anything. The protection fill clears the area, collects the codes and then keeps the
 * result or goes back to the earlier value, perhaps after asking. The note fill works on the same
 * walk, while the remaining functions read their texts for a stand as a whole.
 */
#include "app/forest/links/category_table.h"

#include "app/codelists/tables/lookups.h"
#include "app/forest/links/link_table.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/protection_kinds.h"
#include "app/forest/tree/publishing.h"
#include "platform/core/prompt.h"

namespace kib {

bool AcceptAllProtectionChanges = false;

namespace {

using Area = TLesniPlosnyPrvek;

/// The oldest rows tell their kind only by the number of a special status.
struct StatusRange {
    const char* key;
    int first;
    int last;
};
// The ranges do not overlap, so a number belongs to one kind at most: 6 is CHKO, while 9 belongs
// to none.
constexpr StatusRange kStatusRanges[] = {{"NP", 1, 4},    {"CHKO", 5, 8},  {"NPR", 10, 10},
                                         {"PR", 11, 11},  {"NPP", 12, 12}, {"PP", 13, 13},
                                         {"EVL", 55, 55}, {"PO", 56, 56},  {"SCHU", 57, 57}};

QString Compact(Dataset& table, const QString& column)
{
    const Field field = table.FindField(column);
    // A table without the column reads as one with an empty value, so callers need not know which
    // columns a plan has.
    return field ? BezMezer(field.AsString()) : QString();
}

const ProtectionKind* KindOfRow(Dataset& table)
{
    const QString name = Compact(table, "ochrPrir");
    const int status = TextNaInt(Compact(table, "Org_Uroven2"));
    for (const StatusRange& range : kStatusRanges) {
        // The number counts only while the name is empty. A name that is not in the list yields no
        // kind, even if the number would fit a range.
        if (name.isEmpty() ? status >= range.first && status <= range.last : name == range.key)
            return &ProtectionKindOf(range.key);
    }
    return nullptr;
}

/// Answers whether the row has a code at all.
bool TakeProtection(Area& area, Dataset& table)
{
    const QString code = Compact(table, "SpecOchr");
    const ProtectionKind* kind = code.isEmpty() ? nullptr : KindOfRow(table);
    // Kinds with a set of codes gather them from several rows; for the others a later row
    // overwrites the code of an earlier one.
    if (kind && kind->codes)
        area.CodeSet(*kind->codes)->PridejCislo_LongInt(code);
    else if (kind)
        area.*kind->code = TextNaInt(code);

    // Only these two kinds have a zone, which is kept as a number for one and as text for the
    // other.
    if (kind && kind->code == &Area::FCHKO_KOD)
        area.FCHKO_Z_KOD = TextNaInt(table["ZONA"].AsString());
    else if (kind && kind->code == &Area::FNP_KOD)
        area.FNP_Z_KOD_2020 = table["ZONA"].AsString();
    // A code of an unknown kind counts as well. It changes nothing in the area, but it keeps
    // ForEachRow from going on to the stand's rows.
    return !code.isEmpty();
}

enum class RowOf { Area, Stand };

/// Puts the table on each row that applies to the place. `take` answers whether the row says anything.
void ForEachRow(const LinkPlace& place, Dataset& table, const std::function<bool(RowOf)>& take)
{
    const auto pass = [&](RowOf owner) {
        bool taken = false;
        for (table.First(); !table.Eof(); table.Next()) {
            // A row with an empty PskBzlJp is meant for the whole stand or level, any other for
            // the area that it names. The operator |= does not stop at the first success, so every
            // matching row is taken.
            if (Compact(table, "PskBzlJp") == (owner == RowOf::Area ? place.area : QString()))
                taken |= take(owner);
        }
        return taken;
    };
    // Besides answering, this leaves the table limited to the range, and pass then walks just
    // those rows. The order of the tests below therefore decides which level is read.
    const auto hasRows = [&](int compartment, const QString& subCompartment, const QString& stand) {
        table.SetRange({QString::number(compartment), subCompartment, stand});
        return !table.IsEmpty();
    };
    if (hasRows(place.compartment, place.subCompartment, place.stand)) {
        // The stand's general rows are a fallback for when no row of the area says anything. Once
        // the stand has rows of any sort, the wider levels are not looked at, even if those rows
        // name other areas.
        if (!pass(RowOf::Area))
            pass(RowOf::Stand);
    } else if (hasRows(place.compartment, place.subCompartment, {}) || hasRows(place.compartment, {}, {}) ||
               hasRows(0, {}, {})) {
        pass(RowOf::Stand);
    }
}

bool UserAcceptsChange(const QString& before, const QString& after)
{
    const Answer answer =
        Ask({.text = "Vypočtená hodnota ochrany přírody je jiná než hodnota na obrazovce. Má se změnit?\n"
                     "Původní hodnota  :" +
                     before + "\nVypočtená hodnota:" + after,
             .buttons = {Answer::Yes, Answer::No, Answer::YesToAll},
             .title = "Dotaz na změnu ."});
    // The question is put only while the flag is still false, so this assignment cannot take back
    // an earlier agreement to all changes.
    AcceptAllProtectionChanges = answer == Answer::YesToAll;
    return answer != Answer::No;
}

QString* OwnTextOf(Area& area)
{
    // A group and non-stand land keep their text in different fields. Any other area has none and
    // yields null, which the caller has to check.
    if (auto* group = As<TPorostniSkupina>(&area))
        return &group->FPSK_TEXT;
    auto* land = As<TLesniPlosnyNeporostniPrvek>(&area);
    return land ? &land->FVYUZITI : nullptr;
}

using StandReader = QString (*)(const QString&, const QString&, const QString&, Dataset*);

QString ReadForStand(TPorost& stand, StandReader read)
{
    const LinkPlace place = PlaceOf(stand);
    Dataset* table = LinkTableOf(stand, CodeTable::TB_PorKtg1);
    return read(QString::number(place.compartment), place.subCompartment, place.stand, table);
}

} // namespace

void DoplnOchrPrirDleKategPor1(Area& area, bool askBeforeChange)
{
    Dataset* table = LinkTableOf(area, CodeTable::TB_PorKtg1);
    if (!table)
        return;
    // Has to be read before the next line clears the protection, as it serves both for the
    // comparison and for going back.
    const QString before = area.GetOCHR_PRIR();
    area.VynulujOchrPrirDleKategPor();
    ForEachRow(PlaceOf(area), *table, [&](RowOf) { return TakeProtection(area, *table); });
    const QString after = area.GetOCHR_PRIR();
    if (after != before)
        area.SetBylEditovan(true);

    // Where the area had no protection before, or all changes have been agreed to, the computed
    // value stands and no question is asked.
    if (AcceptAllProtectionChanges || before.isEmpty())
        return;
    // An equal result and a refused change both write the earlier value back. With askBeforeChange
    // false, a different result is kept silently.
    if (after == before || (askBeforeChange && !UserAcceptsChange(before, after)))
        area.SetOCHR_PRIR(before);
}

void DoplnPoznamkuDleKategPor1(Area& area)
{
    TPorost* stand = area.OwnerPorost();
    Dataset* table = LinkTableOf(area, CodeTable::TB_PorKtg1);
    if (!stand || !table)
        return;
    const QString standNote = stand->FPOR_TEXT;
    ForEachRow(PlaceOf(area), *table, [&](RowOf owner) {
        const QString note = (*table)["Poznamka"].AsString();
        // A row without a note does not count as taken, so an area whose own rows have no notes
        // still gets those of its stand.
        if (note.isEmpty())
            return false;
        QString* text = owner == RowOf::Area ? OwnTextOf(area) : &stand->FPOR_TEXT;
        if (!text)
            ShowMessage("Chyba u plošného prvku");
        else if (!text->contains(note))
            *text += "  " + note;
        return true;
    });
    if (stand->FPOR_TEXT != standNote)
        area.SetBylEditovan(true);
}

QString KategorieVcetnePrekryvu_zTabulkyPorostu(TPorost& stand)
{
    return ReadForStand(stand, KategorieVcetnePrekryvuZTabulky);
}

QString ZvlStVcetnePrekryvu_zTabulkyPorostu(TPorost& stand)
{
    return ReadForStand(stand, ZvlStVcetnePrekryvuZTabulky);
}

QString Texty_Z_KategPor(TPorost& stand)
{
    return ReadForStand(stand, TextyKategoriePorostuZTabulky);
}

void Texty_Z_KategPor_do_Poznamky(TPorost& stand)
{
    const QString notes = Texty_Z_KategPor(stand);
    if (notes.isEmpty())
        return;
    // With a semicolon in front, every note stands between two.
    QString text = stand.FPOR_TEXT.startsWith(u';') ? stand.FPOR_TEXT : u';' + stand.FPOR_TEXT;
    // The last semicolon is taken off first, since splitting "a;b;" would otherwise yield an empty
    // third note.
    for (const QString& note : OdstranKoncovyZnak(notes, u';').split(u';')) {
        if (text.contains(u';' + note + u';'))
            continue;
        if (!text.endsWith(u';'))
            text += u';';
        text += note + u';';
    }
    // Drops the semicolon that was put in front for the comparison.
    stand.FPOR_TEXT = text.mid(1);
}

} // namespace kib
