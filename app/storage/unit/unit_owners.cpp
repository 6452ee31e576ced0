/*
 * Builds the owner list of a forest unit, loads owners with their own parts of the plan, groups
 * cadastres by owner and keeps the orders that move stands to other owners. NactiSeznamMajitelu
 * has to run before the work on single owners, since it collects the records and the stands under
 * them that the other steps look up. It also leaves the list sorted by code, which the searches
 * for the nearest code depend on. Results such as the grouping, the orders and the table
 * connection hang on the unit as named parts and are found again by name.
 */
#include "app/storage/unit/unit_owners.h"

#include "app/codelists/books/code_books.h"
#include "app/codelists/books/holdings.h"
#include "app/codelists/books/owners.h"
#include "app/codelists/central/central_lookups.h"
#include "app/codelists/settings/decree_settings.h"
#include "app/codelists/support/table_index.h"
#include "app/codelists/tables/table_adaptor.h"
#include "app/forest/base/block_file.h"
#include "app/forest/base/recursors.h"
#include "app/forest/base/string_lists.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/stands/owner_transformation.h"
#include "app/forest/stands/owner_walkers.h"
#include "app/forest/tree/all.h"
#include "app/storage/modules/decree_lists.h"
#include "app/storage/sources/source_dialog.h"
#include "app/storage/unit/catalogue_folders.h"
#include "app/storage/unit/forest_unit.h"
#include "app/storage/unit/progress_window.h"
#include "draw/geometry/groupper.h"
#include "kernel/class_registry.h"
#include "kernel/reflection/publisher.h"
#include "kernel/values/type_elements.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/dataset/dataset.h"

namespace kib {

/// Hands every entity of a tree to the groupper.
class OwnerGroupingWalk : public TRecursor {
    KIB_CLASS(OwnerGroupingWalk, TRecursor)

public:
    bool QProcessBefore(TElement* element) override { return Is<TEntity>(element); }
    // Criterion and output are set once for the whole walk, so the entities of all compartments
    // gather in the same output.
    void Process(TElement* element) override
    {
        groupper->SetInput(element);
        groupper->DoIt();
    }

    // Has to be set before the walk starts, as Process uses it without a test.
    Ref<TGroupper> groupper;
};

KIB_PUBLISH(OwnerGroupingWalk, "E_lesCel") {}

namespace {

using enum TTypZmeny;

// Loading and saving share this name, inside the unit's shared auxiliary folder.
const QString kTransformationFile = "TransMaj.ZRN";
const QString kGroupingName = "KatDleMaj";
const QString kConnectionName = "PripojeniMajitele";

/// The columns of the owners' data table that complete an owner record, each into the property of its name
/// followed by "_C".
const QStringList kOwnerTableColumns = {
    "KU_KOD",   "MAJ_NAZ",  "LV",       "PARCIS",    "CJOU",      "PARPOD",   "PARDIL",   "PARVYM",
    "DRUH_POZ", "PUPFL",    "TEZB_VYP", "TEZB_MAX",  "LesniPoz",  "JinePoz",  "RodneCis", "JmePrijm",
    "ICO",      "ObchodJm", "Zastupce", "PSC",       "AdrObec",   "AdrUlice", "AdrCDomu", "Obec",
    "OSTATNI",  "KOD",      "DOPLKOD",  "CISJEDN",   "DATVYDANI", "UZIVATEL", "ZADATEL",  "CISORG",
    "ODB_SPR",  "NAJDATE",  "NAJPLAT",  "CJ_ROZHOD", "NAHRADA",   "POZN",     "UZIV",     "DOHODA"};

// The separator keeps the two parts apart: without it, kind "1" with code "23" and kind "12" with
// code "3" would both give "123".
QString OwnerKey(const QString& kind, const QString& code)
{
    return TrimControls(kind) + u'\x1f' + TrimControls(code);
}

/// The last record of each kind and code.
QHash<QString, Tmajetky*> IndexOf(const TmajetkyMN& owners)
{
    QHash<QString, Tmajetky*> index;
    // insert() replaces the value of a key that is already there, which makes the last duplicate
    // win.
    for (Tmajetky* owner : owners.Items())
        index.insert(OwnerKey(owner->FMAJ_DRUH, owner->FMAJ_KOD), owner);
    return index;
}

/// The old list's records go into a new one in order, each kind and code once.
void RenewOwnerList(TCiselZarno& books)
{
    Owned<TmajetkyMN> fresh = New<TmajetkyMN>();
    QHash<QString, Tmajetky*> kept;
    for (Tmajetky* owner : books.majetkyMN()->Items()) {
        const QString key = OwnerKey(owner->FMAJ_DRUH, owner->FMAJ_KOD);
        if (Tmajetky* listed = kept.value(key)) {
            // A repeated owner gives its managers to the record kept first and is itself left out:
            // from A, B, A the new list gets A and B.
            MergeManagers(*listed, *owner);
            continue;
        }
        fresh->AddElement(owner);
        kept.insert(key, owner);
    }
    // The exchange waits until the walk is over, because the loop reads the old list. From here
    // on, references to the old list must not be used.
    books.SetmajetkyMN(fresh.Release());
}

// The memo is optional, so callers need not test it.
void Note(TStringListElement* memo, const QString& line)
{
    if (memo)
        memo->AddString(line);
}

/// Each compartment of the unit in turn, as a walk loads it.
void EachCompartment(TLesniCelek& unit, const std::function<void(TOddeleni&, int)>& visit)
{
    unit.nactiPrvniOddeleni();
    for (int index = 0; TOddeleni* compartment = unit.LHC()->Oddeleni(); ++index) {
        visit(*compartment, index);
        // The end is asked after the visit and before the next load. The last compartment so gets
        // its visit, and nothing is loaded beyond it. A unit without a current compartment ends
        // the loop before the first visit.
        if (unit.KonecOddeleni())
            return;
        unit.nactiOddeleni(false);
    }
}

/// The compartment by number with the unit's owner transformation, added to the owner and cut down to it.
bool AddOwnersCompartment(TLesniCelek& unit, TMajitel& owner, int number, int kind, const QString& code)
{
    // The compartment comes without the transformation, which is applied here before the cut. A
    // stand that an order moves is then kept or dropped by its new owner, not by its old one.
    // False tells that the unit could not supply the number.
    Owned<TOddeleni> compartment = unit.OddeleniDleCislaBezTransformace(number);
    if (!compartment)
        return false;
    TransformujMajiteleOddeleni(compartment, unit.TransforDleMajiteleMN());
    auto* added = As<TOddeleni>(owner.OddeleniMN()->Adopt(std::move(compartment)));
    if (added)
        PonechJenMajitele(kind, code, *added);
    return true;
}

void UseAreaAsMeasure(TLesniCelek& unit, bool use)
{
    (void)Walk<TNastavHodnotuProperty>(unit, "PouzivatPlochuJakoVymeru", use ? "true" : "false");
}

// Null when the unit holds no orders. The name has to match the one that NactiTransforDleMajitele
// gives to the loaded collection.
TTransforDleMajiteleMN* HeldTransformation(TLesniCelek& unit)
{
    return As<TTransforDleMajiteleMN>(
        unit.FindPart(TTransforDleMajiteleMN::StaticClass(), "TransforDleMajiteleMN"));
}

/// The owner of an order, looked for by its code as a text, then as a number, then from the end.
Tmajetky* OwnerOfOrder(TmajetkyMN& owners, const TTransforDleMajitele& order, bool alsoAsNumber)
{
    // The search answers the nearest record, not necessarily an equal one, so its code is compared
    // before it counts as found.
    auto* owner =
        As<Tmajetky>(owners.GetNejblizsiPrvekPodleSetridenePropertyString("MAJ_KOD_C", order.FMAJ_KOD));
    if (owner && owner->FMAJ_KOD == order.FMAJ_KOD)
        return owner;
    // The list is sorted by code as a number, where 9 stands before 10, while as texts "10" comes
    // before "9". A search by text can therefore miss a code that the search by number finds.
    if (alsoAsNumber) {
        owner = As<Tmajetky>(
            owners.GetNejblizsiPrvekPodleSetridenePropertyLongInt("MAJ_KOD_C", TextNaInt(order.FMAJ_KOD)));
        if (owner && owner->FMAJ_KOD == order.FMAJ_KOD)
            return owner;
    }
    // This last result is not compared here; the callers check its code themselves.
    return As<Tmajetky>(owners.PrvekPodleHodnotyPropertyOdZadu("MAJ_KOD_C", order.FMAJ_KOD));
}

// Compartment 12 with FDIL "A" and FPOR "1" gives "12,A,1". The text serves messages and the names
// of repaired records.
QString StandText(const TTransforDleMajitele& order)
{
    return QString::number(order.FODD) + "," + order.FDIL + "," + order.FPOR;
}

} // namespace

void NactiSeznamMajitelu(TLesniCelek& unit)
{
    unit.nactiPrvniOddeleni();
    TCiselZarno& books = *unit.CiselZarno();
    RenewOwnerList(books);
    // Taken after the renewal, which puts another list object in the place of the old one.
    TmajetkyMN& owners = *books.majetkyMN();

    const TStringListElement* list = unit.SeznamOddeleni();
    ProgressWindow progress("Vytvářím seznam majitelů a jejich porostů", list ? list->Count() : 0);
    const Owned<TVyberMajiteleOr> collect = New<TVyberMajiteleOr>();
    collect->SetMajetkyMN(&owners);
    EachCompartment(unit, [&](TOddeleni& compartment, int index) {
        progress.Set(index);
        (void)Walk<TPresunMajiteleZBezlesiDoPorostu>(compartment);
        // The collector has to see the compartment as the walk above leaves it, so the two steps
        // cannot change places.
        collect->SetInput(&compartment);
        collect->DoIt();
    });

    // The collector adds owners in the order of the compartments. The searches for the nearest
    // MAJ_KOD_C need them sorted, and FTridenoPodle records by what.
    owners.setridPodlePropertyLongInt("MAJ_KOD_C", true);
    owners.FTridenoPodle = "MAJ_KOD";
    // The table completes records and adds none, so it is read when all owners are collected.
    if (!AdresarTabulky_TBSepMaj(unit).isEmpty())
        NactiZTabulky_TBSepMaj(unit);
}

// Answers the path of the table itself, whether or not the file exists. Empty means that this kind
// of plan has no such table.
QString AdresarTabulky_TBSepMaj(TLesniCelek& unit)
{
    switch (unit.GetTypDatLHP()) {
    case TTypDatLHP::voq97:
    case TTypDatLHP::voq98:
    case TTypDatLHP::voq99:
        return unit.ZdrojNazev() + "/TBSepMaj.DB";
    default:
        return {};
    }
}

// The table is a supplement: if it is missing, does not open or lacks the two key columns, the
// owners stay as they were collected and no message is shown.
void NactiZTabulky_TBSepMaj(TLesniCelek& unit)
{
    const QString path = AdresarTabulky_TBSepMaj(unit);
    if (path.isEmpty() || !FileExists(path))
        return;
    Dataset table(path);
    try {
        table.Open();
    } catch (const std::exception&) {
        return;
    }
    TmajetkyMN& owners = *unit.CiselZarno()->majetkyMN();
    const QHash<QString, Tmajetky*> index = IndexOf(owners);
    // The fields are looked up once, before the rows. A column that the table lacks is left out
    // here and its property keeps its value; "LV" is written to "LV_C".
    std::vector<std::pair<Field, QString>> columns;
    for (const QString& column : kOwnerTableColumns) {
        if (const Field field = table.FindField(column))
            columns.emplace_back(field, column + "_C");
    }
    const Field kind = table.FindField("MAJ_DRUH");
    const Field code = table.FindField("MAJ_KOD");
    if (!kind || !code)
        return;
    for (table.First(); !table.Eof(); table.Next()) {
        Tmajetky* owner = index.value(OwnerKey(kind.AsString(), code.AsString()));
        // A row for an owner outside the list is skipped. If several rows have the same kind and
        // code, the later one writes over the earlier.
        if (!owner)
            continue;
        for (const auto& [field, property] : columns)
            owner->SetPropertyStringByName(property, field.AsString());
    }
}

// The user picks a table and an INI file that says which column goes to which property. Giving up
// either choice ends the method before an owner is changed.
void NactiZTabulky_Navrat(TLesniCelek& unit)
{
    const QString tablePath =
        VyhledejSoubor("C:\\", "Vyber tabulku DB,DBF", "*.*", TUkazstGrmZdr::neukazZdroje);
    if (tablePath.isEmpty() || tablePath == kNothingChosen)
        return;
    Dataset table(tablePath);
    try {
        table.Open();
    } catch (const std::exception&) {
        ShowMessage("Tabulka \"" + tablePath + "\"nejde otevřít.");
        return;
    }
    const QString iniPath = VyhledejSoubor("C:\\", "Vyber soubor .INI pro nacteni tabulky ", "*.ini",
                                           TUkazstGrmZdr::neukazZdroje);
    if (iniPath.isEmpty() || iniPath == kNothingChosen)
        return;
    // Turns the lines of a section into pairs of column and property, both trimmed. A section
    // without a list gives no pairs.
    const auto pairs = [&](const QString& section) {
        std::vector<std::pair<QString, QString>> entries;
        const Owned<TLesniStringListElement> list = VytvorSeznamZeSekceIni(iniPath, section);
        if (TStringListElement* items = list->GetStringListElement()) {
            for (const TStringElement* item : items->ElementsOf<TStringElement>())
                entries.emplace_back(item->GetName().trimmed(), item->FValue.trimmed());
        }
        return entries;
    };
    const auto keys = pairs("Z_tabulky_do_Majetku_indexy");
    const auto values = pairs("Z_tabulky_do_Majetku_Hodnoty");
    TmajetkyMN& owners = *unit.CiselZarno()->majetkyMN();

    if (!keys.empty()) {
        // The first line of the index section is the key; further lines are not used.
        const auto& [keyColumn, keyProperty] = keys.front();
        const Field key = table.FindField(keyColumn);
        for (table.First(); key && !table.Eof(); table.Next()) {
            auto* owner = As<Tmajetky>(owners.GetNejblizsiPrvekPodleSetridenePropertyLongInt(
                keyProperty, TextNaInt(key.AsString())));
            // The search gives the nearest number, so the text is compared as well. If the table
            // has 15 and the list just 14 and 17, the row changes nothing.
            if (!owner || owner->GetPropertyStringByName(keyProperty).trimmed() != key.AsString().trimmed())
                continue;
            for (const auto& [column, property] : values) {
                if (const Field field = table.FindField(column))
                    owner->SetPropertyStringByName(property, field.AsString());
            }
        }
    }
    ShowMessage("Načtení do majetků provedeno.");

    // This second pass does not depend on the INI file: it matches VLAST with the owner's code and
    // takes the name from VSECI. Without these columns it changes nothing.
    const Field ownerNumber = table.FindField("VLAST");
    const Field name = table.FindField("VSECI");
    for (table.First(); ownerNumber && !table.Eof(); table.Next()) {
        const QString number = ownerNumber.AsString().trimmed();
        auto* owner = As<Tmajetky>(
            owners.GetNejblizsiPrvekPodleSetridenePropertyLongInt("MAJ_KOD_C0", TextNaInt(number)));
        if (owner && owner->FMAJ_KOD.trimmed() == number && name)
            owner->FMAJ_NAZ = name.AsString();
    }
}

// The rows have to be open already and are read as the compartments of one owner, whose kind and
// code come from the first row. With no rows, neither an owner nor the area setting is touched.
void NactiMajitele(TLesniCelek& unit, Dataset& rows)
{
    rows.First();
    if (rows.Eof())
        return;
    const int kind = rows["MAJ_DRUH"].AsInteger();
    const int code = TextNaInt(rows["MAJ_KOD"].AsString());
    // The name joins both numbers: kind 2 with code 345 gives "200345". Codes below 100000 so
    // cannot run into the kind.
    TMajitel* owner = unit.LHC()->MajitelMN()->AddNew(QString::number(kind * 100000 + code));
    owner->FMAJ_DRUH = kind;
    owner->FMAJ_KOD = rows["MAJ_KOD"].AsString();
    for (; !rows.Eof(); rows.Next()) {
        const int number = rows["ODD"].AsInteger();
        // A compartment that cannot be loaded is reported, and the walk goes on with the remaining
        // rows.
        if (!AddOwnersCompartment(unit, *owner, number, rows["MAJ_DRUH"].AsInteger(),
                                  rows["MAJ_KOD"].AsString()))
            ShowMessage(
                "Nemohu načíst oddělení \"" + QString::number(number) +
                "\". Po dokončení výpočtu stiskni tlačítko \"Obnov seznam majitelů\" a zopakuj výpočet.");
    }
    UseAreaAsMeasure(unit, true);
}

// Makes an owner from its record in the list, then loads the compartments in which that record has
// stands. The stands therefore have to be collected beforehand; without them the owner stays
// without compartments.
void NactiJednohoMajiteleOr(TLesniCelek& unit, Tmajetky* record, bool areaAsMeasure, TStringListElement* memo)
{
    if (!record) {
        ShowMessage("Pozor nulové majetky");
        return;
    }
    TMajitel* owner = unit.LHC()->MajitelMN()->AddNew(record->FMAJ_DRUH + "*" + record->FMAJ_KOD);
    owner->FMajetky = record;
    owner->FMAJ_DRUH = TextNaInt(JenCislice(record->FMAJ_DRUH));
    owner->FMAJ_KOD = record->FMAJ_KOD;
    owner->FJmePrijm = record->FMAJ_NAZ;
    owner->FRodneCis = record->FRodneCis;
    owner->FICO = record->FICO;
    owner->FObchodJm = record->FObchodJm;
    owner->FZastupce = record->FZastupce;
    owner->FAdrPSC = record->FPSC;
    owner->FAdrObec = record->FAdrObec;
    owner->FAdrUlice = record->FAdrUlice;
    owner->FAdrCDomu = record->FAdrCDomu;
    owner->FLV = record->FLV;
    owner->FObec = record->FObec;

    for (const TMajPoPorostech* stand : record->MajPoPorostechMN()->Items()) {
        Note(memo, stand->ODD_DIL_PORtr());
        Note(memo, "hleda " + QString::number(stand->FODD));
        // Read again for each stand, as the previous pass may have added a compartment. Stands in
        // 12, 12 and 15 load two compartments, because the cut inside AddOwnersCompartment already
        // keeps all of the owner's parts of 12.
        const auto held = owner->OddeleniMN()->Items();
        if (std::ranges::any_of(
                held, [&](const TOddeleni* compartment) { return compartment->FODD == stand->FODD; }))
            continue;
        if (!AddOwnersCompartment(unit, *owner, stand->FODD, stand->FMAJ_DRUH, stand->FMAJ_KOD)) {
            ShowMessage("V NactiJednohoMajiteleOr nemohu načíst oddělení \"" + QString::number(stand->FODD) +
                        "\".");
            continue;
        }
        Note(memo, "nact " + QString::number(stand->FODD));
    }
    // Set even when some compartments could not be loaded.
    UseAreaAsMeasure(unit, areaAsMeasure);
}

// Builds the grouping on the first request and then answers the same one. It does not follow later
// changes of the plan; ObnovKatastryPodleMajitelu has to be called for that.
TEntity* KatastryPodleMajitelu(TLesniCelek& unit)
{
    if (auto* grouping = As<TEntity>(unit.FindPart(TOwnerEntity::StaticClass(), kGroupingName)))
        return grouping;
    ObnovKatastryPodleMajitelu(unit);
    return As<TEntity>(unit.FindPart(TOwnerEntity::StaticClass(), kGroupingName));
}

void ObnovKatastryPodleMajitelu(TLesniCelek& unit)
{
    // The old grouping goes first, or the unit would hold two parts of the same name and a lookup
    // could meet the outdated one.
    if (TElement* previous = unit.FindPart(TOwnerEntity::StaticClass(), kGroupingName))
        previous->Free();
    TEntity* grouping = unit.AddNamed<TOwnerEntity>(kGroupingName);

    // Each property gets a list of its own, in this order: owner code, owner kind, KU_KOD.
    Owned<TEntity> criterion = New<TEntity>();
    for (const char* property : {"MAJ_KOD", "MAJ_DRUH", "KU_KOD"})
        criterion->Add<TPropertyList>()->AddName(property);
    const Owned<TGroupper> groupper = New<TGroupper>();
    groupper->SetCriterion(criterion.Release());
    groupper->SetOutput(grouping);
    const Owned<OwnerGroupingWalk> walk = New<OwnerGroupingWalk>();
    walk->groupper = groupper.Get();

    (void)unit.CountInPlan([&](TOddeleni& compartment) {
        ZobrazStav(" Načítám majitele a katastry z oddělení " + QString::number(compartment.FODD),
                   unit.infoEdit);
        walk->SetInput(&compartment);
        walk->DoIt();
        // CountInPlan serves here just for its walk over the compartments, so each adds zero and
        // the sum is thrown away.
        return 0;
    });
}

void NactiTransforDleMajitele(TLesniCelek& unit)
{
    // The held orders are dropped before the file is looked for. If the folder or the file is
    // missing, the unit ends without orders and does not keep those loaded earlier.
    if (TTransforDleMajiteleMN* held = HeldTransformation(unit))
        held->Free();
    const QString folder = SharedAuxiliaryFolder(unit);
    if (folder.isEmpty() || !FileExists(JoinPath(folder, kTransformationFile)))
        return;
    Owned<TTransforDleMajiteleMN> loaded =
        OwnedAs<TTransforDleMajiteleMN>(NactiZeZrnu(JoinPath(folder, kTransformationFile), false));
    if (!loaded)
        return;
    // HeldTransformation finds the collection by this name, and the removal of duplicates below
    // goes through it, so naming and adopting have to come first.
    loaded->SetName("TransforDleMajiteleMN");
    unit.Adopt(std::move(loaded));
    vyhazZTransformceStejne(unit);
}

// Without held orders or a folder nothing is written, and a file from an earlier save stays as it
// is.
void UlozTransforDleMajitele(TLesniCelek& unit)
{
    const QString folder = SharedAuxiliaryFolder(unit);
    if (TTransforDleMajiteleMN* held = HeldTransformation(unit); held && !folder.isEmpty())
        UlozDoZrnu(*held, JoinPath(folder, kTransformationFile), 0);
}

void vyhazZTransformceStejne(TLesniCelek& unit)
{
    TTransforDleMajiteleMN* orders = HeldTransformation(unit);
    if (!orders)
        return;
    // Sorting brings the orders of one stand next to each other, so comparing neighbours is enough
    // to find duplicates.
    orders->setridPodlePropertyString("OddDilPor", true);
    TmajetkyMN& owners = *unit.CiselZarno()->majetkyMN();
    // The index stays in place after a removal, so the survivor is compared with the order that
    // follows. Three orders for one stand shrink to one this way.
    for (int i = 0; i + 1 < orders->Count();) {
        TTransforDleMajitele* order = orders->At(i);
        TTransforDleMajitele* next = orders->At(i + 1);
        if (order->FODD != next->FODD || order->FDIL != next->FDIL || order->FPOR != next->FPOR) {
            ++i;
            continue;
        }
        const TmajetkyMN::Holding holding = owners.NajdiMajPoPorostech(order->FODD, order->FDIL, order->FPOR);
        const bool namesPresentOwner = holding.owner &&
                                       TextNaInt(holding.owner->FMAJ_DRUH) == order->FMAJ_DRUH &&
                                       holding.owner->FMAJ_KOD == order->FMAJ_KOD;
        // The order that names the present owner survives, otherwise the later one. With orders
        // for owners 5, 7 and 9 on a stand that 7 holds, 5 goes first, then 9, and 7 remains. If
        // none names the holder, 9 remains.
        orders->FreeElement(namesPresentOwner ? next : order);
    }
}

// Brings the owner list into line with the orders in two passes: first the new orders move stands
// to their owners, then the orders marked for deletion take stands away. The owners touched are
// gathered in affected, each kind and code once, and it is filled even when the answer is false.
bool opravPorMajitelePodlePorTransformace(TLesniCelek& unit, Owned<TmajetkyMN>& affected,
                                          TStringListElement* memo)
{
    affected = New<TmajetkyMN>();
    TmajetkyMN& owners = *unit.CiselZarno()->majetkyMN();
    TTransforDleMajiteleMN& orders = *unit.TransforDleMajiteleMN();

    for (const TTransforDleMajitele* order : orders.Items()) {
        if (order->FZmena != bylNoveZaveden)
            continue;
        const TmajetkyMN::Holding holding = owners.NajdiMajPoPorostech(order->FODD, order->FDIL, order->FPOR);
        // The present record is freed before the new one is added. A stand that already belongs to
        // the named owner so ends with one record and not two.
        if (holding.owner) {
            affected->kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(holding.owner);
            holding.record->Free();
        } else if (!order->FPOR.isEmpty()) {
            ShowMessage("Porost " + StandText(*order) + " v seznamu majitelů.");
        }
        Tmajetky* owner = OwnerOfOrder(owners, *order, false);
        if (!owner) {
            ShowMessage("Pozor majetek " + order->FMAJ_KOD +
                        " se nepodařilo nalézt v seznamu majitelů ani na podruhé.");
            // A missing owner ends the whole repair here, before the deletions. The orders handled
            // so far stay carried out.
            return false;
        }
        // The last search in OwnerOfOrder does not compare codes, so the result is checked before
        // a record is added to it.
        if (owner->FMAJ_KOD.trimmed() != order->FMAJ_KOD) {
            ShowMessage("Pozor majetek " + order->FMAJ_KOD + " se nepodařilo nalézt v seznamu majitelů 2.");
            return false;
        }
        TMajPoPorostech* record =
            owner->MajPoPorostechMN()->AddNew(kRepairPrefix + " " + StandText(*order) + ".");
        record->FMAJ_DRUH = order->FMAJ_DRUH;
        record->FMAJ_KOD = order->FMAJ_KOD;
        record->FODD = order->FODD;
        record->FDIL = order->FDIL;
        record->FPOR = order->FPOR;
        affected->kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(owner);
    }

    bool succeeded = true;
    for (const TTransforDleMajitele* order : orders.Items()) {
        if (order->FZmena != BudeSmazan1)
            continue;
        Note(memo, order->celeOzn() + " bude smazan v opravPorMajitelePodlePorTrans");
        // Here the search by number is tried as well, unlike in the first pass.
        Tmajetky* owner = OwnerOfOrder(owners, *order, true);
        if (!owner || owner->FMAJ_KOD != order->FMAJ_KOD) {
            ShowMessage("Pozor majetek " + order->FMAJ_KOD + " se nepodařilo nalézt v seznamu majitelů 1.");
            // Unlike in the first pass, the remaining orders are still carried out, and the
            // failure shows in the final answer.
            succeeded = false;
            continue;
        }
        // The owner counts as affected even if it has no record of the stand.
        affected->kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(owner);
        if (TMajPoPorostech* record =
                owner->MajPoPorostechMN()->FindStand(order->FODD, order->FDIL, order->FPOR))
            record->Free();
    }
    return succeeded;
}

// Defined here, where the table type that Navraty owns is complete, as std::unique_ptr needs in
// order to delete it.
TPripojeniMajitele::TPripojeniMajitele() = default;
TPripojeniMajitele::~TPripojeniMajitele() = default;

KIB_PUBLISH(TPripojeniMajitele, "E_lesCel")
{
    // Hands out the plain pointer; the connection remains the owner of the table.
    p.Computed("Navraty", [](Self& self) { return self.Navraty.get(); }).Public();
    p.Computed("PredpisPripojeniKolonekNavratu", [](Self& self) -> TElement* {
         return self.PredpisPripojeniKolonekNavratu;
     }).Public();
    p.Computed("PredpisPripojeniKolonekCiselnikuMajitele", [](Self& self) -> TElement* {
         return self.PredpisPripojeniKolonekCiselnikuMajitele;
     }).Public();
}

TPripojeniMajitele* PripojeniMajitele(TLesniCelek& unit)
{
    return As<TPripojeniMajitele>(unit.FindPart(TPripojeniMajitele::StaticClass(), kConnectionName));
}

// Builds the connection to a table chosen by the user, in place of any earlier one. The connection
// is removed again when no table is chosen or its index cannot be made, so PripojeniMajitele then
// answers null and not a half-built part.
void VytvorPristupKMajiteli(TLesniCelek& unit)
{
    if (TPripojeniMajitele* previous = PripojeniMajitele(unit))
        previous->Free();
    TPripojeniMajitele* connection = unit.AddNamed<TPripojeniMajitele>(kConnectionName);
    connection->Navraty = std::make_unique<TMujTFDQueryTTable>();
    TMujTFDQueryTTable& returns = *connection->Navraty;
    // Asks again after a table that does not open. An empty path is the way out.
    for (;;) {
        const QString path = NajdiTabulkuNavrat();
        if (path.isEmpty()) {
            connection->Free();
            return;
        }
        try {
            returns.SetFile(path);
            returns.Open();
            // The opening was a trial, to catch a bad file while the user can still choose
            // another.
            returns.Close();
            break;
        } catch (const std::exception&) {
            ShowMessage("Nelze otevřít tabulku " + path);
        }
    }
    const QString settings = PhsIniPath(unit.PHSNazev());
    // The connection adopts each section's list, so the lists are freed with it.
    const auto section = [&](const QString& name) {
        return As<TLesniStringListElement>(connection->Adopt(VytvorSeznamZeSekceIni(settings, name)));
    };
    connection->PredpisPripojeniKolonekNavratu = section("Pripojeni_Navratu");
    const TStringListElement* columns = connection->PredpisPripojeniKolonekNavratu->GetStringListElement();
    // The section says which columns the index is made from, so without it the connection is of no
    // use.
    if (!columns || !VytvorIndexTabulky(returns, *columns, "NavVlast")) {
        connection->Free();
        return;
    }
    connection->PredpisPripojeniKolonekCiselnikuMajitele = section("Pripojeni_CiselnikuMajitele");
}

void NactiCiselZarnoZOraclu(TLesniCelek& unit)
{
    TFOraKZL* enterprise = unit.LOraKZL();
    // The code books get the same enterprise object as the unit, so the identifier set below is
    // seen through both.
    unit.CiselZarno()->FLOraKZL = enterprise;
    enterprise->FLHC_ID = QString::number(unit.LHC()->FLHC_KOD_ID);
}

void RegisterUnitOwners()
{
    // Extend adds to what is already published, so the flag keeps a second call from adding
    // everything twice.
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    RegisterZarnoClasses<TPripojeniMajitele>();
    Publisher<TLesniCelek>::Extend([](Publisher<TLesniCelek>& p) {
        p.Method("NactiSeznamMajitelu", NactiSeznamMajitelu);
        p.Computed("AdresarTabulky_TBSepMaj", AdresarTabulky_TBSepMaj);
        p.Method("NactiZTabulky_TBSepMaj", NactiZTabulky_TBSepMaj);
        p.Method("NactiZTabulky_Navrat", NactiZTabulky_Navrat);
        p.Method("NactiMajitele",
                 [](TLesniCelek& unit, Object* rows) {
                     // An object of another type is ignored without a message.
                     if (auto* table = As<TMujTFDQueryTTable>(rows))
                         NactiMajitele(unit, *table);
                 },
                 {"SepMajOdd"});
        p.Method("NactiJednohoMajiteleOr",
                 [](TLesniCelek& unit, TElement* owner, bool areaAsMeasure, TElement* memo) {
                     // An element that is no owner record arrives as null, which the method
                     // answers with its message.
                     NactiJednohoMajiteleOr(unit, As<Tmajetky>(owner), areaAsMeasure,
                                            As<TStringListElement>(memo));
                 },
                 {"VMajetky", "mistoPlochyVymera", "Memo1"});
        p.Computed("KatastryPodleMajitelu", KatastryPodleMajitelu);
        p.Method("ObnovKatastryPodleMajitelu", ObnovKatastryPodleMajitelu);
        p.Method("NactiTransforDleMajitele", NactiTransforDleMajitele);
        p.Method("UlozTransforDleMajitele", UlozTransforDleMajitele);
        p.Method("vyhazZTransformceStejne", vyhazZTransformceStejne);
        // Both names lead to the same function.
        for (const char* name :
             {"opravPorMajitelePodlePorTransformace", "opravPorMajitelePodlePorTransformaceN"}) {
            p.Method(name,
                     [](TLesniCelek& unit, TElement* memo) {
                         // Scripts get just the success; the list of affected owners is freed when
                         // the call ends.
                         Owned<TmajetkyMN> affected;
                         const bool succeeded = opravPorMajitelePodlePorTransformace(
                             unit, affected, As<TStringListElement>(memo));
                         return succeeded;
                     },
                     {"Memo"});
        }
        p.Method("NactiCiselZarnoZOraclu", NactiCiselZarnoZOraclu);
        p.Computed("PripojeniMajitele", [](TLesniCelek& unit) -> TElement* {
             return PripojeniMajitele(unit);
         }).Public();
        p.Method("VytvorPristupKMajiteli",
                 [](TLesniCelek& unit, const QString&, const QString&) { VytvorPristupKMajiteli(unit); },
                 {"jmenoACestaTBNavrat", "VJmenoKolonkyCislaMajitele"});
    });
}

} // namespace kib
