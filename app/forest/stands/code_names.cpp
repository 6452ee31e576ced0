/*
 * Translates the codes kept in stands, storeys and units into names and other columns, and fills
 * codes and book entries for XML. Names of owners, managers and organisation levels are sought
 * first in FLOraKZL, then in the loaded books, and last in the code tables. The first source that
 * is available gives the answer, even if it does not know the code. OwnerColumn and ManagerColumn
 * read the tables alone, and so do the functions built on them.
 */
#include "app/forest/stands/code_names.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/codelists/tables/lookups.h"
#include "app/forest/tree/all.h"
#include "app/forest/tree/publishing.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {
namespace {

/// The result column of the last row that matches; nothing without one, or without the table.
std::optional<QString> LastValue(Dataset* table, const QString& column,
                                 const std::function<bool(Dataset&)>& matches)
{
    // Stays unset without a match, which keeps that case apart from a match whose cell is empty.
    // The table is left open and past its last row, so a caller's position in it is lost.
    std::optional<QString> value;
    if (!table)
        return value;
    table->Open();
    for (table->First(); !table->Eof(); table->Next()) {
        if (matches(*table))
            value = (*table)[column].AsString();
    }
    return value;
}

/// For a level whose codes start anew in each unit of the level above.
QString NameWithinParent(TPorost& stand, int level, CodeTable table)
{
    // Levels count from 1 but GetOrgLevel from 0: for level 2 the parent is ORG_UR1 with
    // GetOrgLevel(0), and the code is GetOrgLevel(1). Level 1 has no parent and must not come
    // here.
    const QString parentColumn = "ORG_UR" + QString::number(level - 1);
    const QString parent = stand.GetOrgLevel(level - 2);
    const QString code = stand.GetOrgLevel(level - 1);
    const auto matches = [&](Dataset& row) {
        return row[parentColumn].AsString() == parent && row["KOD"].AsString() == code;
    };
    return LastValue(CodeTableOf(stand, table), "POPIS", matches).value_or(QString());
}

QString ManagementSetColumn(TEtaz& storey, const QString& bookColumn, const QString& tableColumn)
{
    // A book with rows settles the matter, and a set that it lacks is not sought in the table. The
    // column may be named differently in the two, hence both names.
    if (TCiselZarno* books = CodeBooksOf(storey); books && !books->cisHsMN()->NoElements())
        return books->cisHsMN()->jakoPodleCiselniku("CISLO_HS", storey.FHS, bookColumn);
    return HodnotaZCiselniku(CodeTableOf(storey, CodeTable::TB_HS), "CISLO_HS", storey.FHS, tableColumn);
}

void TellUnknownOfOwner(const TPorost& stand, const QString& what)
{
    ShowMessage("Pro majitele " + stand.FMAJ_KOD + " v porostu " + stand.CeleOznaceni() + "nemohu najít " +
                what);
}

QString TranslateUnitCode(int code, const QString& file, const QString& from, const QString& to)
{
    // A table of its own, opened by path and gone after the call, unlike the ones from
    // CodeTableOf.
    Dataset table(ParadoxCodeTablePath(file));
    table.SetReadOnly(true);
    return HodnotaZCiselniku(&table, from, QString::number(code), to);
}

} // namespace

QString OwnerName(TObecnyLesniPrvek& element, const QString& ownerCode, int ownerKind)
{
    if (TCiselZarno* books = CodeBooksOf(element)) {
        // The kind of owner is used only here; the book and the table go by the code alone.
        if (books->FLOraKZL)
            return books->FLOraKZL->MAJ_NAZ(ownerCode, QString::number(ownerKind));
        if (!books->majetkyMN()->NoElements())
            return books->majetkyMN()->jakoPodleCiselniku("MAJ_KOD_C", ownerCode, "MAJ_NAZ_C");
    }
    if (!element.Ciselnik()) {
        ShowMessage("Jak muze byt tady nil???");
        return {};
    }
    return HodnotaZCiselniku(CodeTableOf(element, CodeTable::TB_Majetky), "MAJ_KOD", ownerCode, "MAJ_NAZ");
}

QString OLH_nazev(TPorost& stand)
{
    if (TCiselZarno* books = CodeBooksOf(stand)) {
        if (books->FLOraKZL)
            return books->FLOraKZL->OLH_NAZEV(stand.FOLH_98);
        if (!books->OLHMN()->NoElements())
            return books->OLHMN()->jakoPodleCiselniku("KOD", stand.FOLH_98, "JMENO");
    }
    return ManagerColumn(stand, "POPIS");
}

QString OrganisationName(TPorost& stand, int level)
{
    const QString code = stand.GetOrgLevel(level - 1);
    // A code of nothing but spaces and zeros, such as "00", stands for no unit and has no name.
    if (BezMezerANuly(code).isEmpty())
        return {};
    // The bounds check of at() throws for any level outside 1 to 3.
    const CodeTable table =
        std::array{CodeTable::TB_OrgUr1, CodeTable::TB_OrgUr2, CodeTable::TB_OrgUr3}.at(level - 1);
    // Must come before the other sources, which are asked by code alone. If numbering starts anew,
    // code 1 exists under parent 1 and under parent 2, and only the pair tells them apart.
    if ((level == 2 && PhsSwitches.ReviryOd1VKazdeSprave) ||
        (level == 3 && PhsSwitches.UsekyOd1VKazdemReviru))
        return NameWithinParent(stand, level, table);

    if (TCiselZarno* books = CodeBooksOf(stand)) {
        if (TFOraKZL* central = books->FLOraKZL)
            return level == 3 ? "ORG_UROVEN3 neumím"
                              : central->ORG_UROVEN_nazev(QString::number(level), code);
        const std::array levels = {books->OrgUr1MN(), books->OrgUr2MN(), books->OrgUr3MN()};
        if (!levels[0]->NoElements() && (level < 3 || !levels[1]->NoElements()))
            return levels[level - 1]->jakoPodleCiselniku("KOD", code, "POPIS");
    }
    return CodeName(stand, table, code);
}

QString HS_nazev(TEtaz& storey)
{
    return ManagementSetColumn(storey, "NAZEV_HS", "NAZEV_HS");
}

bool HS_JdeDoSestavDTO(TEtaz& storey)
{
    // Only an exact "N" keeps a set out; an empty cell or an unknown set counts as included.
    return ManagementSetColumn(storey, "JdeDoSestavDTO", "SEST_DTO") != "N";
}

QString OwnerColumn(TPorost& stand, const QString& column)
{
    return HodnotaZCiselniku(CodeTableOf(stand, CodeTable::TB_Majetky), "MAJ_KOD", stand.FMAJ_KOD, column);
}

QString ManagerColumn(TPorost& stand, const QString& column)
{
    return HodnotaZCiselniku(CodeTableOf(stand, CodeTable::TB_OLH), "Kod", stand.FOLH_98, column);
}

int GetMAJ_DRUHdleTab(TPorost& stand)
{
    const QString kind = OwnerColumn(stand, "MAJ_DRUH");
    // Takes whole numbers of up to two characters: "12" passes, while "123" leads to the message
    // and 0.
    if (JeCeleCislo(kind) && kind.size() < 3)
        return TextNaInt(kind);
    TellUnknownOfOwner(stand, "MAJ_DRUH");
    return 0;
}

QString GetOLHzMAJ_KODdleTab(TPorost& stand)
{
    const QString manager = OwnerColumn(stand, "OLH");
    // The number is returned as the text that was found, without conversion.
    if (JeCeleCislo(manager))
        return manager;
    TellUnknownOfOwner(stand, "OLH");
    return {};
}

QString GeOLH_z_OLH_ID(TPorost& stand)
{
    // Expects FOLH_98 to hold an OLH_ID at this point, whereas ManagerColumn looks the same field
    // up as a code.
    return HodnotaZCiselniku(CodeTableOf(stand, CodeTable::TB_OLH), "OLH_ID", stand.FOLH_98, "Kod");
}

void dejOLH_98dleTb_OLH(TPorost& stand, const QString& identifier, const QString& legalTitle)
{
    const auto matches = [&](Dataset& row) {
        // Spaces are removed from the cells but not from the arguments, so those must come without
        // any.
        return BezMezer(row["OLH_ID"].AsString()) == identifier &&
               BezMezer(row["OLH_PRAV_TIT"].AsString()) == legalTitle;
    };
    // "-1" records that no manager matched, and replaces whatever the stand had before.
    stand.FOLH_98 = LastValue(CodeTableOf(stand, CodeTable::TB_OLH), "KOD", matches).value_or("-1");
}

QString GetOLH_XML(TPorost& stand)
{
    const QString code = ManagerColumn(stand, "OLH");
    // Without a usable translation the stand's own code is given.
    return code.isEmpty() || IsLookupMarker(code) ? stand.FOLH_98 : code;
}

void SetOLH_XML(TPorost& stand, const QString& code)
{
    // Has to come first, because ManagerColumn below looks up by this field.
    stand.FOLH_98 = code;
    TCiselZarno* books = CodeBooksOf(stand);
    if (!books)
        return;
    books->OLHMN()->SetNovyPrvek(code);
    if (TOLH* manager = books->OLHMN()->GetAktualniPrvek()) {
        manager->FKOD = code;
        manager->FJMENO = manager->FCIS_LIC = ManagerColumn(stand, "OLH_LIC");
    }
}

void SetMAJ_NAZ_xml(TPorost& stand, const QString& name)
{
    TCiselZarno* books = CodeBooksOf(stand);
    if (!books)
        return;
    // The stand's owner code and kind must already be set, as the new entry copies both.
    books->majetkyMN()->SetNovyPrvek(stand.FMAJ_KOD);
    if (Tmajetky* owner = books->majetkyMN()->GetAktualniPrvek()) {
        owner->FMAJ_KOD = stand.FMAJ_KOD;
        owner->FMAJ_DRUH = QString::number(stand.FMAJ_DRUH);
        owner->FMAJ_NAZ = name;
    }
}

int LHC_KOD_XML(const TLHC& unit)
{
    const int code = unit.FLHC_KOD;
    try {
        // Codes above 99999 are translated only for a KZL export, and the others only without one.
        // With that export 123456 is looked up, while 12345 is returned as it is.
        if (unit.FExportProKZL && code > 99999)
            return StrToInt(TranslateUnitCode(code, "LHC_KZL.DB", "LHC_KOD", "LHC_KOD_KZL"));
        if (!unit.FExportProKZL && code <= 99999) {
            const QString translated = TranslateUnitCode(code, "LHC_SSL_KZL.DB", "LHC_KOD_KZL", "LHC_KOD");
            // A code without a translation is kept silently here, whereas an Error in either
            // direction shows the message below before the code is returned unchanged.
            return IsLookupMarker(translated) ? code : TextNaInt(translated);
        }
    } catch (const Error&) {
        ShowMessage(
            R"(V tabulce "\ciselnik\LHC_KZL.DB" není uveden LHC_KOD A LHC_KOD_KZL exportovaného LHC. )"
            "V XML bude uveden LHC_KOD pro státní správu.");
    }
    return code;
}

} // namespace kib
