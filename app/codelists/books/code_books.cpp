/*
 * Holds a forest unit's code books together and moves them between memory and files. Loading goes
 * through ReloadBook, which puts a new book in the old one's place under the same name, so
 * pointers to a book taken before a load must not be used after it. The five decree books are
 * handled as one list from DecreeBooks, which loading, both ways of saving and the joining of two
 * units share. TPoznNmdDto does the same on a smaller scale for three lists of texts, whose files
 * are named after the lists.
 */
#include "app/codelists/books/code_books.h"

#include "app/forest/base/block_file.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {

bool DoplnitMZDHospSoub = false;

namespace {

constexpr int kDecreeBackups = 2;
// Sets the present decree's files apart from the older ones in the same folder: the stem "HsPhs"
// gives "HsPhs19.Zrn" for the present decree and "HsPhs.Zrn" for the older one.
constexpr char kPresentDecreeSuffix[] = "19";

QString BookPath(const QString& folder, const QString& stem)
{
    return JoinPath(folder, stem + ".Zrn");
}

/// The loaded book takes the old one's name, by which its holder finds it. When none can be loaded, the
/// holder makes an empty one on being asked next.
void ReloadBook(TEntity& holder, TLesniMnozina& book, const QString& path, bool reportMissing)
{
    const Owned<TOwnerEntity> loaded = NactiZeZrnu(path, reportMissing);
    // A file can load well and still hold another kind of book. That one is reported and not
    // adopted, and the holder ends up without the old book as well.
    if (loaded && loaded->ClassName() == book.ClassName()) {
        loaded->SetName(book.GetName());
        holder.AddElement(loaded.Get());
    } else if (loaded) {
        ShowMessage("Soubor \"" + path + "\" neobsahuje " + book.ClassName() + '.');
    }
    // Last, because both branches above still read the old book's name or class. The caller's
    // reference is dead from here on.
    book.Free();
}

} // namespace

KIB_PUBLISH(TCiselZarno, "LesCisOr")
{
    p.Computed("HospSoubPhsMN", &Self::HospSoubPhsMN);
    p.Computed("LesTypPhsMN", &Self::LesTypPhsMN);
    p.Computed("DrKtgPhsMN", &Self::DrKtgPhsMN);
    p.Computed("SpecPodHSPhsMN", &Self::SpecPodHSPhsMN);
    p.Computed("ProbirkaPhsMN", &Self::ProbirkaPhsMN);
    p.Computed("TovalRSHMN", &Self::TovalRSHMN);
    p.Computed("cisHsMN", &Self::cisHsMN);
    p.Computed("MZDHospSoubMN", &Self::MZDHospSoubMN);
    p.Computed("OrgUr1MN", &Self::OrgUr1MN);
    p.Computed("OrgUr2MN", &Self::OrgUr2MN);
    p.Computed("OrgUr3MN", &Self::OrgUr3MN);
    p.Computed("CisSCHUMN", &Self::CisSCHUMN);
    p.Computed("OLHMN", &Self::OLHMN);
    p.Computed("KatastryMN", &Self::KatastryMN);
    p.Property("majetkyMN", &Self::majetkyMN, &Self::SetmajetkyMN).NotStored();
    p.Computed("TypRozhodnutiMN", &Self::TypRozhodnutiMN);
    p.Field("LOraKZL", &Self::FLOraKZL).NotStored();

    p.Method("nactiSeZZrnu", &Self::nactiSeZZrnu, {"adresar", "hlasitKdyzNeni"});
    p.Method("ulozSeDoZrnuCIS", &Self::ulozSeDoZrnuCIS, {"adresar"});
    p.Method("ulozSeDoZrnuCIS2015", &Self::ulozSeDoZrnuCIS2015, {"adresar"});
    p.Method("SpojSCiselZarnem", &Self::SpojSCiselZarnem, {"CiselZarno"});
    p.Method("zTabulkyTypRozhodnutiMN", &Self::zTabulkyTypRozhodnutiMN, {"tabulka"});
    p.Method("zasahDlePHS", &Self::zasahDlePHS, {"HS", "vek"});
    // A pointer to the member would lose the default argument, so the lambda makes the call with
    // the empty status line.
    p.Method("DoplnMZDHospSoub1", [](Self& books) { books.DoplnMZDHospSoub1(); });
    p.Method("DoplnMZDHospSoubPuv1", &Self::DoplnMZDHospSoubPuv1);
    p.Method("RozvinMZDHospSoub1", &Self::RozvinMZDHospSoub1);
}

void TCiselZarno::SetmajetkyMN(TmajetkyMN* owners)
{
    // The getter makes a book when there is none, so there is a name to pass on. The same book set
    // again must return early, or it would be freed below while still in use. The new owners get
    // the name before they are added, as children are found by it.
    TmajetkyMN* former = majetkyMN();
    if (owners == former)
        return;
    if (owners)
        owners->SetName(former->GetName());
    FmajetkyMN = owners;
    AddElement(owners);
    FreeElement(former);
}

std::array<TCiselZarno::DecreeBook, 5> TCiselZarno::DecreeBooks()
{
    // The getters are called here, so no entry is null. The order matters to SpojSCiselZarnem,
    // which pairs the books of two units by position. The pointers are good until the next load,
    // so the list is asked for anew each time and not kept.
    return {{{HospSoubPhsMN(), "HsPhs"},
             {LesTypPhsMN(), "LTPhs"},
             {DrKtgPhsMN(), "DrKtgPhs"},
             {SpecPodHSPhsMN(), "SpecPPhs"},
             {cisHsMN(), "CisHsPhs"}}};
}

void TCiselZarno::nactiSeZZrnu(const QString& folder, bool reportMissing)
{
    for (const auto& [rows, stem] : DecreeBooks()) {
        const QString present = BookPath(folder, stem + kPresentDecreeSuffix);
        // The choice is made for each book on its own: a folder with "HsPhs19.Zrn" but no
        // "LTPhs19.Zrn" gives the first from the present decree and the second from "LTPhs.Zrn". A
        // book with neither file is still dropped, so nothing of the former contents remains.
        ReloadBook(*this, *rows, FileExists(present) ? present : BookPath(folder, stem), reportMissing);
    }
}

bool TCiselZarno::ulozSeDoZrnuCIS(const QString& folder)
{
    bool written = true;
    // `&=` does not cut the loop short: after one file fails the others are still written, and the
    // answer stays false.
    for (const auto& [rows, stem] : DecreeBooks())
        written &= UlozDoZrnu(*rows, BookPath(folder, stem + kPresentDecreeSuffix), kDecreeBackups);
    return written;
}

bool TCiselZarno::ulozSeDoZrnuCIS2015(const QString& folder)
{
    bool written = true;
    for (const auto& [rows, stem] : DecreeBooks())
        written &= UlozDoZrnuBezKoncoveZnacky(*rows, BookPath(folder, stem), kDecreeBackups);
    return written;
}

void TCiselZarno::SpojSCiselZarnem(TCiselZarno* other)
{
    // Joining a unit to itself would add rows to the very sets being read.
    if (!other || other == this)
        return;
    const auto ours = DecreeBooks();
    const auto theirs = other->DecreeBooks();
    for (size_t i = 0; i < ours.size(); ++i)
        ours[i].rows->pripojLesniMnozinu(theirs[i].rows);
}

void TCiselZarno::zTabulkyTypRozhodnutiMN(const QString& tablePath)
{
    // Declared outside the try block so that the handler can tell how far the reading got. Kinds
    // added before the failure stay in the book.
    QString code;
    int step = 1; // Quoted in the message: 1 while opening, 2 while reading.
    try {
        Dataset table(tablePath);
        table.SetReadOnly(true);
        table.Open();
        step = 2;
        // A column that the table lacks reads as an empty text and is no error.
        const auto column = [&](const char* name) {
            const Field field = table.FindField(name);
            return field ? field.AsString() : QString();
        };
        for (table.First(); !table.Eof(); table.Next()) {
            code = column("Kod");
            // The kind is keyed by both columns, since a code may repeat among document types: "R"
            // with code "5" becomes "R-5". The fields are then filled through the current element,
            // and a row that yields none is skipped.
            TypRozhodnutiMN()->SetNovyPrvek(column("Typ_Dokum") + u'-' + code);
            if (TTypRozhodnuti* kind = TypRozhodnutiMN()->GetAktualniPrvek()) {
                kind->FTyp_Dokum = column("Typ_Dokum");
                kind->FKod = code;
                kind->FPopis = column("Popis");
            }
        }
    } catch (const Error&) {
        ShowError("Problémy v tabulce \"" + tablePath + "\". Volejte horkou linku. Pkod=" + code +
                  " Krok=" + QString::number(step));
    }
}

QString TCiselZarno::zasahDlePHS(const QString& managementSet, int age)
{
    const TCisHs* set = cisHsMN()->PrvekPodleHodnotyProperty("CISLO_HS", managementSet);
    return set ? set->zasahDlePHS(age) : "neni soubor";
}

void TCiselZarno::DoplnMZDHospSoub1(const StatusLine& statusLine)
{
    // Neither this filler nor the one below empties the MZD book first, so the rules come on top
    // of those already there.
    cisHsMN()->ForEach<TCisHs>([&](const TCisHs& set) {
        const QString code = set.FCISLO_HS;
        ZobrazStav("Tvořím MZD dle HS a LT soubor: " + code, statusLine);
        MZDHospSoubMN()->AddRulesOf(code, TMZDHospSoubMN::Sites::All);
    });
}

void TCiselZarno::DoplnMZDHospSoubPuv1()
{
    for (const TCisHs* set : cisHsMN()->Items())
        MZDHospSoubMN()->AddRulesOf(set->FCISLO_HS, TMZDHospSoubMN::Sites::OfBasicSet);
}

KIB_PUBLISH(TVybText, "LesCisOr")
{
    p.Field("VybTxt", &Self::FVybTxt);
}

KIB_PUBLISH(TVybTextMN, "LesCisOr") {}

KIB_PUBLISH(TPoznNmdDto, "LesCisOr")
{
    p.Computed("VybPozn_MN", &Self::VybPozn_MN);
    p.Computed("VybNMD_MN", &Self::VybNMD_MN);
    p.Computed("VybDTO_MN", &Self::VybDTO_MN);
    p.Method("ulozSeDoZrnu1", &Self::ulozSeDoZrnu1, {"adresar"});
    p.Method("nactiSeZZrnu1", &Self::nactiSeZZrnu1, {"adresar"});
}

bool TPoznNmdDto::ulozSeDoZrnu1(const QString& folder)
{
    bool written = true;
    // The list's name serves as the file stem, so "VybPozn" goes to "VybPozn.Zrn". ReloadBook
    // hands the name on, and a list that was loaded is saved to the same file again.
    for (TVybTextMN* texts : {VybPozn_MN(), VybNMD_MN(), VybDTO_MN()})
        written &= UlozDoZrnu(*texts, BookPath(folder, texts->GetName()), 1);
    return written;
}

void TPoznNmdDto::nactiSeZZrnu1(const QString& folder)
{
    // The first file stands for the whole group and is looked for once, before any list is
    // replaced. If it is there, another one missing is reported; if not, the lists are emptied in
    // silence, even when the other files exist.
    const bool saved = FileExists(BookPath(folder, VybPozn_MN()->GetName()));
    for (TVybTextMN* texts : {VybPozn_MN(), VybNMD_MN(), VybDTO_MN()}) {
        if (saved)
            ReloadBook(*this, *texts, BookPath(folder, texts->GetName()), true);
        else
            texts->SmazVsechnyPrvkyVMnozine();
    }
}

void RegisterCodeBooks()
{
    // A book takes two classes, one for its rows and one for the set that holds them.
    RegisterZarnoClasses<TCiselZarno, TPoznNmdDto, TVybText, TVybTextMN>();
    RegisterZarnoClasses<THospSoubPhs, THospSoubPhsMN, TLesTypPhs, TLesTypPhsMN, TDrKtgPhs, TDrKtgPhsMN,
                         TSpecPodHSPhs, TSpecPodHSPhsMN, TProbirkaPhs, TProbirkaPhsMN>();
    RegisterZarnoClasses<TCisHs, TCisHsMN, TMZDHospSoub, TMZDHospSoubMN, TTovalRSH, TTovalRSHMN>();
    RegisterZarnoClasses<Tmajetky, TmajetkyMN, TMajPoPorostech, TMajPoPorostechMN, TParcely, TParcelyMN,
                         TTransforDleMajitele, TTransforDleMajiteleMN>();
    RegisterZarnoClasses<TKodPopis, TKodPopisMN, TOrgUr, TOrgUrMN, TKodPlocha, TKodPlochaMN, TKodPlochaZAST,
                         TKodPlochaZASTMN, TCisSCHU, TCisSCHUMN, TOLH, TOLHMN, TTypRozhodnuti,
                         TTypRozhodnutiMN>();
}

} // namespace kib
