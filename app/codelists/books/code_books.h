#pragma once

#include "app/codelists/books/decree_tables.h"
#include "app/codelists/books/local_codes.h"
#include "app/codelists/books/management_sets.h"
#include "app/codelists/books/owners.h"
#include "app/codelists/books/park_guidelines.h"
#include "app/codelists/central/central_lookups.h"
#include "app/forest/base/environment.h"

namespace kib {

/// While this is on, the export collects the MZD rules from the storeys that it writes, and expands them.
extern bool DoplnitMZDHospSoub;

/// The code books of one forest unit: the decree tables that its plan was made with, its owners, its managers
/// and its local code lists. Forest elements find it as a child named "CiselZarno" of an element above them,
/// and ask it before the code tables.
///
/// No book is ever null. One that was not loaded is empty.
class TCiselZarno : public TObecnyLesniPrvek {
    KIB_CLASS(TCiselZarno, TObecnyLesniPrvek)

public:
    THospSoubPhsMN* HospSoubPhsMN() { return Part(FHospSoubPhsMN); }
    TLesTypPhsMN* LesTypPhsMN() { return Part(FLesTypPhsMN); }
    TDrKtgPhsMN* DrKtgPhsMN() { return Part(FDrKtgPhsMN); }
    TSpecPodHSPhsMN* SpecPodHSPhsMN() { return Part(FSpecPodHSPhsMN); }
    TProbirkaPhsMN* ProbirkaPhsMN() { return Part(FProbirkaPhsMN); }
    TTovalRSHMN* TovalRSHMN() { return Part(FTovalRSHMN); }
    TCisHsMN* cisHsMN() { return Part(FcisHsMN); }
    TMZDHospSoubMN* MZDHospSoubMN() { return Part(FMZDHospSoubMN); }
    TOrgUrMN* OrgUr1MN() { return NamedPart(FOrgUr1MN, QStringLiteral("OrgUr1MN")); }
    TOrgUrMN* OrgUr2MN() { return NamedPart(FOrgUr2MN, QStringLiteral("OrgUr2MN")); }
    TOrgUrMN* OrgUr3MN() { return NamedPart(FOrgUr3MN, QStringLiteral("OrgUr3MN")); }
    TCisSCHUMN* CisSCHUMN() { return NamedPart(FCisSCHUMN, QStringLiteral("CisSCHUMN")); }
    TOLHMN* OLHMN() { return Part(FOLHMN); }
    TKodPopisMN* KatastryMN() { return NamedPart(FKatastryMN, QStringLiteral("katastryMN")); }
    TmajetkyMN* majetkyMN() { return Part(FmajetkyMN); }
    /// Adopts the owners in place of the present ones.
    void SetmajetkyMN(TmajetkyMN* owners);
    TTypRozhodnutiMN* TypRozhodnutiMN() { return Part(FTypRozhodnutiMN); }

    /// Set for a unit from the central database, whose names are then looked up there.
    Ref<TFOraKZL> FLOraKZL;

    // The five decree books (the matrix with its rules, and the management sets) have a file each in a
    // folder: one under the present decree's name, one under the older decree's.

    /// Prefers the present decree's files.
    void nactiSeZZrnu(const QString& folder, bool reportMissing);
    /// These two answer whether all five were written.
    bool ulozSeDoZrnuCIS(const QString& folder);
    bool ulozSeDoZrnuCIS2015(const QString& folder);
    /// The rows of the other's decree books come to belong to both.
    void SpojSCiselZarnem(TCiselZarno* other);

    /// Adds the kinds of decisions of a Paradox table. A failure is shown to the user.
    void zTabulkyTypRozhodnutiMN(const QString& tablePath);

    /// As TCisHs::zasahDlePHS; "neni soubor" for an unknown management set.
    QString zasahDlePHS(const QString& managementSet, int age);

    /// Adds the MZD rules of every management set: for all forest types, or only for those of its basic set.
    void DoplnMZDHospSoub1(const StatusLine& statusLine = {});
    void DoplnMZDHospSoubPuv1();
    void RozvinMZDHospSoub1() { MZDHospSoubMN()->Expand(); }

private:
    struct DecreeBook {
        TLesniMnozina* rows;
        QString fileStem;
    };
    std::array<DecreeBook, 5> DecreeBooks();

    Ref<THospSoubPhsMN> FHospSoubPhsMN;
    Ref<TLesTypPhsMN> FLesTypPhsMN;
    Ref<TDrKtgPhsMN> FDrKtgPhsMN;
    Ref<TSpecPodHSPhsMN> FSpecPodHSPhsMN;
    Ref<TProbirkaPhsMN> FProbirkaPhsMN;
    Ref<TTovalRSHMN> FTovalRSHMN;
    Ref<TCisHsMN> FcisHsMN;
    Ref<TMZDHospSoubMN> FMZDHospSoubMN;
    Ref<TOrgUrMN> FOrgUr1MN;
    Ref<TOrgUrMN> FOrgUr2MN;
    Ref<TOrgUrMN> FOrgUr3MN;
    Ref<TCisSCHUMN> FCisSCHUMN;
    Ref<TOLHMN> FOLHMN;
    Ref<TKodPopisMN> FKatastryMN;
    Ref<TmajetkyMN> FmajetkyMN;
    Ref<TTypRozhodnutiMN> FTypRozhodnutiMN;
};

/// The code books above an element, or null.
inline TCiselZarno* CodeBooksOf(TObecnyLesniPrvek& element)
{
    return As<TCiselZarno>(element.ciselZarnoOwnEnt());
}

class TVybText : public TObecnyLesniPrvek {
    KIB_CLASS(TVybText, TObecnyLesniPrvek)

public:
    QString FVybTxt;
};
KIB_FOREST_SET(TVybTextMN, TVybText, "VybTxt");

/// The texts on offer for a note, and for the notes of the NMD and DTO reports.
class TPoznNmdDto : public TObecnyLesniPrvek {
    KIB_CLASS(TPoznNmdDto, TObecnyLesniPrvek)

public:
    TVybTextMN* VybPozn_MN() { return NamedPart<TVybTextMN>("VybPozn"); }
    TVybTextMN* VybNMD_MN() { return NamedPart<TVybTextMN>("VybNMD"); }
    TVybTextMN* VybDTO_MN() { return NamedPart<TVybTextMN>("VybDTO"); }

    /// Answers whether all three files were written.
    bool ulozSeDoZrnu1(const QString& folder);
    /// Without the first file all three are empty.
    void nactiSeZZrnu1(const QString& folder);
};

void RegisterCodeBooks();

} // namespace kib
