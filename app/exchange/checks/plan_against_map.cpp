/*
 * Walks the plan data from the compartments down to single items, searches the map for them and
 * gathers the disagreements into an output tree that the protocol is written from. DoIt drives the
 * run: it opens the plan, prepares the user script and the output, compares compartment by
 * compartment and turns the counters into the consistency. The compare steps note their
 * designation in FODD, FDIL and FPOR and must run from the top down, because the map is searched
 * by designation alone. Groups that were found are remembered in FMatched, and after the last
 * compartment the map layer is gone through for areas that are not among them.
 */
#include "app/exchange/checks/plan_against_map.h"

#include "app/codelists/settings/data_settings.h"
#include "app/codelists/support/designations.h"
#include "app/codelists/support/number_helpers.h"
#include "app/forest/base/plan_data_kind.h"
#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/all.h"
#include "app/gis/forest/forest_model.h"
#include "app/storage/unit/forest_unit.h"
#include "geo/space/geometry_element.h"
#include "kernel/global_settings.h"
#include "kernel/reflection/publisher.h"
#include "kernel/world.h"
#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/numbers.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "script/command_line.h"

#include <cmath>
#include <unordered_set>

namespace kib {

// Settings such as VOQDirectory and _Tolerance are stored, while live objects and the results of a
// run are marked NotStored. The user script gets this tool as its input, so a changed name here
// can break scripts.
KIB_PUBLISH(TCHeck_VOQ_KIB, "T_Chk")
{
    p.Field("ForestModel", &Self::FForestModel).NotStored();
    p.Field("DETLayer", &Self::FDETLayer).NotStored();
    p.Field("VOQDirectory", &Self::FVOQDirectory);
    p.Field("_Plocha", &Self::F_Plocha);
    p.Field("_Vymera", &Self::F_Vymera);
    p.Field("_KVAL_P", &Self::F_KVAL_P);
    p.Field("_Tolerance", &Self::F_Tolerance);
    p.Field("UseMaxValue", &Self::FUseMaxValue);
    p.Field("MaxValue", &Self::FMaxValue);
    p.Field("KibNoEtaz", &Self::FKibNoEtaz);
    p.Field("KIBForcePorost", &Self::FKIBForcePorost);
    p.Field("Protocol", &Self::FProtocol);
    p.Field("UserScript", &Self::FUserScript);
    p.Field("UserE", &Self::FUserE).NotStored();
    // Not a plain value: writing it calls SetNextUserError, so writing twice records two errors.
    p.Command("NextUserError", &Self::SetNextUserError);
    p.Field("ActualUserError", &Self::FActualUserError).NotStored();
    p.Field("ActualVOQElement", &Self::FActualVOQElement).NotStored();
    p.Field("ActualKIBElement", &Self::FActualKIBElement).NotStored();
    p.Field("ActualVOQisPorostniSkupina", &Self::FActualVOQisPorostniSkupina).NotStored();
    p.Field("ActualVOQ_IDS", &Self::FActualVOQ_IDS).NotStored();
    p.Field("Consistency", &Self::FConsistency).NotStored();
    p.Field("LesniCelek", &Self::FLesniCelek).Public().NotStored();
    p.Computed("MissingInMap", &Self::GetMissingInMap).Public();
}

namespace {

/// What opening a plan notes about the plan in use, put back whatever happens meanwhile.
class PlanInUseGuard {
public:
    PlanInUseGuard()
    {
        // saved_[i] belongs to kKeys[i]; the destructor relies on both having the same order and
        // length.
        for (const DataSettings::Key key : kKeys)
            saved_.push_back(Read(key));
        asks_ = DataSettings::AsksForFolder();
    }
    ~PlanInUseGuard()
    {
        // The kind is put back outside the try block, so it is restored even when writing a
        // setting fails.
        AktualniTypDatLHP = kind_;
        try {
            for (size_t i = 0; i < std::size(kKeys); ++i) {
                // Only a setting that has changed is written back.
                if (Read(kKeys[i]) != saved_[i])
                    DataSettings::Write(kKeys[i], saved_[i]);
            }
            if (DataSettings::AsksForFolder() != asks_)
                DataSettings::SetAsksForFolder(asks_);
        } catch (const Error& error) {
            // An exception must not leave a destructor, as that would end the program, so the
            // failure goes to the protocol instead.
            PostProtocolLine(error.Text());
        }
    }
    // A copy would restore the same settings a second time, at the end of its own life.
    PlanInUseGuard(const PlanInUseGuard&) = delete;

private:
    static constexpr DataSettings::Key kKeys[] = {DataSettings::Key::PlanFolder, DataSettings::Key::SourceFolder,
                                                  DataSettings::Key::SearchFolder};
    static QString Read(DataSettings::Key key)
    {
        try {
            return DataSettings::Read(key);
        } catch (const Error&) {
            // A setting that cannot be read counts as empty. If it is unreadable both before and
            // after the run, the two values are equal and nothing is written.
            return {};
        }
    }

    std::vector<QString> saved_;
    bool asks_ = false;
    // Taken by the member initializer, before the constructor body runs and so before a plan is
    // opened.
    TTypDatLHP kind_ = AktualniTypDatLHP;
};

QString Hundredths(double value)
{
    return FloatToStr(ZaokrouhliNaRad(-2, value));
}

/// The number that the leading digits of the name spell, after blanks.
std::optional<int> LeadingNumber(const QString& name)
{
    const QString text = name.trimmed();
    int digits = 0;
    while (digits < text.size() && text[digits].isDigit())
        ++digits;
    // " 12a" gives 12, and "a12" gives no number, which callers must tell apart from 0. A run of
    // digits too long for an int gives 0, the result of a failed toInt.
    if (digits == 0)
        return std::nullopt;
    return text.left(digits).toInt();
}

/// A designation as the plan looks a stand group up by name: aligned part by part, a leading zero taken for a
/// blank ("014" is group 14, as the plan's repair of designations makes it), and without its blanks.
QString ComparedDesignation(const QString& designation)
{
    // The blanks go last, after both normalizing steps have worked on the parts.
    return BezMezer(NormalizujOznPSK(NormalizujOznBezNuly(designation)));
}

/// Whether a name of the map is the plan's designation, without regard to case. The designation of a stand
/// group has lost its blanks, and the map keeps them as the plan it was drawn from spelled them; a map drawn
/// elsewhere may write a group with a leading zero.
bool NamesDesignation(const QString& name, const QString& designation)
{
    return SameText(name, designation) || SameText(ComparedDesignation(name), ComparedDesignation(designation));
}

/// The stand group of the map's current stand that the designation names.
Tgis_PorostniSkupina* FindGroup(Tgis_ForestModel& model, const QString& designation)
{
    // The model's own lookup comes first; the loop below is for names that only agree once both
    // sides are normalized.
    if (Tgis_PorostniSkupina* group = model.GetSkupinaName(designation))
        return group;
    Tgis_Porost* stand = model.GetActualPorost();
    if (!stand)
        return nullptr;
    for (auto* group : stand->ItemsOf<Tgis_PorostniSkupina>()) {
        if (NamesDesignation(group->GetName(), designation)) {
            // This group was found without the model's lookup, so it is made the current one here.
            model.SetActualSkupina(group);
            return group;
        }
    }
    return nullptr;
}

/// Whether the unit is what reading a plan puts into a compartment or sub-compartment that has none: it has
/// nothing for the map to have.
template <class Unit>
bool IsStandIn(const QString& designation, const Unit& unit)
{
    // Both conditions are needed: a unit called "-" that holds at least one item is real and gets
    // compared.
    return designation == u"-" && unit.pocetSkupBzlJpOst() == 0;
}

// Gathers the stand groups at whatever depth they lie under the unit. The descent stops at a
// group, so nothing inside a group is visited, and an element that is no entity ends its branch.
void CollectGroups(TElement& unit, TEntity& into)
{
    auto* entity = As<TEntity>(&unit);
    if (!entity)
        return;
    for (TElement* child : entity->Elements()) {
        if (auto* group = As<Tgis_PorostniSkupina>(child))
            into.AddElement(group);
        else
            CollectGroups(*child, into);
    }
}

} // namespace

// The text is kept as the element's name, which is what WriteProtocol reads back.
Owned<TElement> TCHeck_VOQ_KIB::ErrElement(const QString& text)
{
    Owned<TElement> element = New<TOwnerElement>();
    element->SetName(text);
    return element;
}

// Opens the plan in FVOQDirectory and leaves its unit in FLesniCelek. Whenever it returns false it
// has shown a message and FLesniCelek is null, so callers need no cleanup.
bool TCHeck_VOQ_KIB::CreateLesniCelek()
{
    DestroyLesniCelek();
    const QString folder = FVOQDirectory.trimmed();
    if (folder.isEmpty() || !DirectoryExists(folder)) {
        ShowMessage("Adresář \"" + folder + "\" s daty LHP neexistuje");
        return false;
    }
    Owned<TLesniCelek> unit = New<TLesniCelek>();
    if (TWorld* world = World(); world && world->GetObjectModel())
        world->GetObjectModel()->AddElement(unit);
    // The pointer is taken before the next line moves the owner away.
    FLesniCelek = unit.Get();
    KeepAlive(std::move(unit));
    try {
        FLesniCelek->NajdiTypDatLHP(false, folder, false, true, true, false);
        if (FLesniCelek->GetTypDatLHP() == TTypDatLHP::NeniLHP) {
            ShowMessage("V adresáři \"\" nejsou data LHP");
            DestroyLesniCelek();
            return false;
        }
        FLesniCelek->nactiPrvniOddeleni();
    } catch (const Error& error) {
        ShowMessage("Data LHP v adresáři \"" + folder + "\" nelze načíst: " + error.Text());
        DestroyLesniCelek();
        return false;
    }
    return true;
}

void TCHeck_VOQ_KIB::DestroyLesniCelek()
{
    if (FLesniCelek)
        FLesniCelek->Free();
    FLesniCelek = nullptr;
}

// Replaces the output of an earlier run and sets the list members. It has to run before the first
// comparison, because Missing and AddDifference write into these lists unchecked. Without a user
// list FUserE is null, and SetNextUserError then does nothing.
void TCHeck_VOQ_KIB::CreateOutput(bool withUserList)
{
    if (GetOutput())
        FreeElement(GetOutput());
    auto* output = Add<TOwnerEntity>();
    output->SetName("Kontrola KIB VOQ");
    SetOutput(output);
    FMissingInMap = output->AddNamed<TOwnerEntity>("Chybí v Grafice");
    FMissingInPlan = output->AddNamed<TRectEntity>("Chybí v VOQu");
    FDifferences = output->AddNamed<TRectEntity>("Nesoulad vlastností");
    FUserE = withUserList ? output->AddNamed<TRectEntity>("USER") : nullptr;
}

// Counts and lists one missing item. The caller raises FCompared first, so that FMissing never
// exceeds it and the consistency stays between 0 and 100.
void TCHeck_VOQ_KIB::Missing(const QString& text)
{
    ++FMissing;
    FMissingInMap->Adopt(ErrElement(text));
}

QString TCHeck_VOQ_KIB::Place() const
{
    return QString::number(FODD) + " " + FDIL + " " + FPOR;
}

void TCHeck_VOQ_KIB::DoIt()
{
    // A run that cannot compare leaves no comparison of the run before, which a script would take for its own.
    GiveUpComparison();
    if (!FForestModel)
        return ShowMessage("Není nastaven model LHC");
    if (!FDETLayer || FDETLayer->NoElements())
        return ShowMessage("Není nastavena vrstva Ploch DET nebo je prázdná");

    // Locals are destroyed in reverse order: unitScope first frees the plan's unit, then this
    // guard puts the settings back. That holds for each return below and for an exception that
    // passes through.
    const PlanInUseGuard planInUse;
    struct UnitScope {
        TCHeck_VOQ_KIB& tool;
        ~UnitScope() { tool.DestroyLesniCelek(); }
    } unitScope{*this};
    if (!CreateLesniCelek())
        return;
    FCompared = FMissing = 0;
    FMatched.clear();

    FreeElement(std::exchange(FScript, nullptr));
    // A leading slash or backslash, or a colon as in "C:\check.txt", marks a full path; anything
    // else, such as "checks/a.txt", is taken from RootDirectory.
    const bool absolute = FUserScript.startsWith(u'/') || FUserScript.startsWith(u'\\') || FUserScript.contains(u':');
    const QString script = FUserScript.isEmpty() ? QString()
                           : absolute            ? FUserScript
                                                 : JoinPath(RootDirectory, FUserScript);
    // A script file that does not exist is passed over: FScript stays null, the output has no USER
    // list and the comparison runs as it does without a script.
    if (!script.isEmpty() && FileExists(script)) {
        FScript = Add<TCommandLine>();
        FScript->SetFileName(script);
        FScript->SetInput(this);
    }

    TStringListElement* compartments = FLesniCelek->SeznamOddeleni();
    const int count = compartments ? compartments->Count() : 0;
    ProgressScope progress(*this, "Kontrola Grafiky a VOQu", std::max(count - 1, 0));
    CreateOutput(FScript != nullptr);
    // A limit of 0 means no limit. The switch itself is turned off, so the tests further down need
    // not look for 0.
    if (FMaxValue == 0)
        FUseMaxValue = false;

    const int planUnit = FLesniCelek->LHC()->FLHC_KOD;
    Tgis_LHC* unit = FForestModel->GetLHCCislo(planUnit);
    if (!unit) {
        // The map has no unit with the plan's number, so the first unit is compared instead. The
        // note is adopted directly and not through Missing, so it does not lower the consistency.
        // It shows -1 when the map has no unit at all.
        const std::vector<Tgis_LHC*> units = FForestModel->ElementsOf<Tgis_LHC>();
        if (!units.empty())
            FForestModel->SetActualLHC(units.front());
        FMissingInMap->Adopt(ErrElement("! číslo LHC VOQ " + QString::number(planUnit) + " KIB " +
                                        QString::number(units.empty() ? -1 : units.front()->GetCislo())));
        unit = units.empty() ? nullptr : units.front();
    }
    if (unit) {
        for (int index = 0; index < count; ++index) {
            progress.MoveTo(index);
            // The entry's text is the compartment number; where the text is empty, the entry's
            // name is used.
            const int number = TextNaInt(compartments->GetString(index).isEmpty()
                                             ? compartments->GetNameAtIndex(index)
                                             : compartments->GetString(index));
            SetProgressText("ODD: " + QString::number(number));
            // Messages run before the test, so that a break asked for by the user can arrive
            // between two compartments.
            LetMessagesRun();
            if (BreakWork()) {
                BreakHeard();
                SetBreak(false);
                PostProtocolLine("Kontrola VOQ KIB: nezkontrolováno, kontrola byla přerušena");
                return GiveUpComparison();
            }
            Owned<TOddeleni> compartment;
            try {
                compartment = FLesniCelek->OddeleniDleCislaBezTransformace(number);
            } catch (const Error& error) {
                // A plan read in part has no consistency with the map: the run ends as when the plan cannot be
                // opened, naming the compartment.
                ShowMessage("Data LHP v adresáři \"" + FVOQDirectory.trimmed() + "\" nelze načíst: oddělení " +
                            QString::number(number) + ": " + error.Text());
                return GiveUpComparison();
            }
            if (compartment)
                CompareCompartment(*compartment);
        }
        // With 200 items compared and 3 missing the share is 1.5, rounded to 2, which gives 98; 5
        // missing give 2.5, rounded to the even 2, and 98 again. With 1 missing of 1000 the result
        // is still 100, so 100 alone does not prove that the list is empty.
        FConsistency =
            FCompared == 0 ? 100 : 100 - int(RoundToEven(100.0 * FMissing / FCompared));
        // Needs FMatched from all compartments; run earlier, it would list areas whose plan items
        // are still to come.
        ListMissingInPlan();
        if (FProtocol)
            WriteProtocol();
    } else {
        // Without a forest unit on the map nothing of the plan is there.
        FConsistency = count == 0 ? 100 : 0;
        if (FProtocol)
            WriteProtocol();
    }
    // The references to map groups are needed only during the run.
    FMatched.clear();
    FreeElement(std::exchange(FLooseGroups, nullptr));
}

// Called at the start of a run as well as when one is broken off, so a consistency of 0 can also
// mean that nothing was compared.
void TCHeck_VOQ_KIB::GiveUpComparison()
{
    FreeElement(GetOutput());
    SetOutput(nullptr);
    FConsistency = 0;
    FMatched.clear();
}

void TCHeck_VOQ_KIB::CompareCompartment(TOddeleni& compartment)
{
    FODD = compartment.FODD;
    FDIL.clear();
    FPOR.clear();
    FForestModel->SetActualLS(nullptr);
    if (!FForestModel->GetOddeleniCislo(FODD)) {
        // A whole compartment missing on the map counts as one item, however many groups the plan
        // has in it. Missing sub-compartments and stands are counted the same way.
        ++FCompared;
        return Missing("Celé ODD " + QString::number(FODD));
    }
    for (TDilec* subCompartment : compartment.SubCompartments())
        CompareSubCompartment(*subCompartment);
}

void TCHeck_VOQ_KIB::CompareSubCompartment(TDilec& subCompartment)
{
    FDIL = subCompartment.GetPropertyStringByName("DIL");
    FPOR.clear();
    if (IsStandIn(FDIL, subCompartment))
        return;
    Tgis_Dilec* mapped = FForestModel->GetDilecName(FDIL);
    if (!mapped) {
        ++FCompared;
        return Missing("Celý DIL " + QString::number(FODD) + " " + FDIL);
    }
    FreeElement(std::exchange(FLooseGroups, nullptr));
    // The groups are collected once, before the first stand is compared, because CompareItem moves
    // them between stands while it works through the list.
    if (FKIBForcePorost) {
        FLooseGroups = Add<TQuickEntity>();
        CollectGroups(*mapped, *FLooseGroups);
    }
    for (TPorost* stand : subCompartment.Stands())
        CompareStand(*stand);
    if (FLooseGroups) {
        // The groups listed belong to the map, so the list is emptied before it is freed.
        FLooseGroups->Clear();
        FreeElement(std::exchange(FLooseGroups, nullptr));
    }
}

void TCHeck_VOQ_KIB::CompareStand(TPorost& stand)
{
    FPOR = stand.GetPropertyStringByName("POR");
    if (IsStandIn(FPOR, stand))
        return;
    // A stand without a designation is stand "a" on a map drawn from its plan.
    const QString name = FPOR.isEmpty() ? QStringLiteral("a") : FPOR;
    // With a forced structure a stand is never reported missing; its groups are then brought into
    // it one by one in CompareItem.
    if (FKIBForcePorost) {
        FForestModel->CreatePorostName(name);
    } else if (!FForestModel->GetPorostName(name)) {
        ++FCompared;
        return Missing("Celý POR " + Place());
    }
    // These two values tell the user script what kind of item is being compared, so they are set
    // before the items are.
    FActualVOQisPorostniSkupina = true;
    FActualVOQ_IDS = "ps";
    for (TPorostniSkupina* group : stand.Groups())
        CompareItem(*group, group->GetPropertyStringByName("PSK").remove(u' '), "PSK ");
    FActualVOQisPorostniSkupina = false;
    // Applies the upper limit to numbered land, but not to stand groups. An item above the limit
    // is neither counted nor reported.
    const auto numbered = [&](TLesniPlosnyPrvek& item, const QString& number, const QString& prefix) {
        if (FUseMaxValue && TextNaInt(number) > FMaxValue)
            return;
        CompareItem(item, number, prefix);
    };
    const std::vector<TLesniPlosnyNeporostniPrvek*> others = stand.NonStandAreas();
    const auto compareAll = [&](const ClassInfo& kind, const char* ids, const char* number, const char* prefix) {
        FActualVOQ_IDS = ids;
        // The whole list is gone through once per kind, so the items come out ordered by kind. An
        // item of none of the three kinds is not compared.
        for (TLesniPlosnyNeporostniPrvek* item : others) {
            if (item->Class().InheritsFrom(kind))
                numbered(*item, item->GetPropertyStringByName(number), prefix);
        }
    };
    compareAll(TBezlesi::StaticClass(), "bzl", "BZL", "BZL ");
    compareAll(TOstatni::StaticClass(), "op", "OST", "OP  ");
    compareAll(TJinyPozemek::StaticClass(), "jp", "JP", "JP  ");
}

void TCHeck_VOQ_KIB::CompareItem(TLesniPlosnyPrvek& item, QString designation, const QString& prefix)
{
    FActualVOQElement = &item;
    ++FCompared;
    // The part after the slash is dropped: "12a/1" and "12a/2" both become "12a" and match the
    // same map group. The parameter is a copy, so the plan item keeps its designation.
    if (FKibNoEtaz)
        designation = designation.section(u'/', 0, 0).trimmed();
    // The first loose group of that name is moved into the current stand, where FindGroup then
    // looks for it. This has to come before the search.
    if (FKIBForcePorost && FLooseGroups) {
        for (auto* group : FLooseGroups->ElementsOf<Tgis_PorostniSkupina>()) {
            if (NamesDesignation(group->GetName(), designation)) {
                group->Set_Porost(FForestModel->GetActualPorost());
                break;
            }
        }
    }
    Tgis_PorostniSkupina* group = FindGroup(*FForestModel, designation);
    if (!group)
        return Missing(prefix + Place() + " " + designation);

    FMatched.emplace_back(group);
    FActualKIBElement = group;
    // Makes the first difference of this item open an entry of its own instead of joining that of
    // the item before.
    FCurrentDifferences = nullptr;
    const double area = item.GetPropertyFloatByName("Plocha0");
    const double measured = item.GetPropertyFloatByName("Vymera");
    // Only a deviation greater than the tolerance counts: with 0.25, a map area of 1.5 against
    // 1.25 in the plan passes, and 1.75 is reported. In the text, L is the map's value and T the
    // plan's.
    if (F_Plocha && std::abs(group->GetPlocha() - area) > F_Tolerance)
        AddDifference(*group, designation,
                      "  PLOCHA L:" + Hundredths(group->GetPlocha()) + " T:" + Hundredths(area));
    if (F_Vymera && std::abs(group->GetVymera() - measured) > F_Tolerance)
        AddDifference(*group, designation,
                      "  VYMERA L:" + Hundredths(group->GetVymera()) + " T:" + Hundredths(measured));
    if (F_KVAL_P) {
        const QString mapped = group->GetPropertyStringByName("KVAL_P");
        const QString planned = item.GetPropertyStringByName("KVAL_P");
        // Compared as text and without a tolerance, so "3" and "03" differ.
        if (mapped != planned)
            AddDifference(*group, designation, "  KVAL_P L:" + mapped + " T:" + planned);
    }
    // Runs last, when both current elements are set, and only for items that the map has.
    if (FScript)
        FScript->DoIt();
}

// Adds one text to the current item's entry, which is created at the first difference and takes
// the group's rectangle. An item that differs in area and quality thus has one entry with two
// texts.
void TCHeck_VOQ_KIB::AddDifference(Tgis_PorostniSkupina& group, const QString& designation, const QString& text)
{
    if (!FCurrentDifferences) {
        FCurrentDifferences = FDifferences->Add<TRectEntity>();
        FCurrentDifferences->SetName(" Props " + Place() + " " + designation);
        FCurrentDifferences->SetByDoubleRect(group.GetDoubleRect());
        FDifferences->UpdateRect(FCurrentDifferences);
    }
    FCurrentDifferences->Adopt(ErrElement(text));
}

void TCHeck_VOQ_KIB::SetNextUserError(const QString& text)
{
    if (!FUserE)
        return;
    Owned<TRectEntity> error = New<TRectEntity>();
    error->SetName(text);
    // Without a current map element that has a rectangle, the error is still recorded, but covers
    // no place.
    if (auto* group = As<TRectEntity>(FActualKIBElement.Get()))
        error->SetByDoubleRect(group->GetDoubleRect());
    FActualUserError = error.Get();
    // FUserE is a published field of a general type, so it is asked whether it keeps a rectangle.
    if (auto* bounded = As<TRectEntity>(FUserE.Get()))
        bounded->AddAndUpdateRect(error);
    else
        FUserE->AddElement(error);
}

void TCHeck_VOQ_KIB::ListMissingInPlan()
{
    // A set, since one map group may have been matched by several plan items and each area of the
    // layer is looked up in it. Elements are compared by identity, not by name.
    std::unordered_set<const TElement*> matched;
    for (const Ref<TElement>& group : FMatched)
        matched.insert(group.Get());
    FDETLayer->ForEach<TGeometryElement>([&](TGeometryElement& element) {
        if (element.GetNoGeometry() || matched.contains(&element))
            return;
        if (FUseMaxValue) {
            // The limit is tested on the leading digits; a name without any has no number and is
            // listed whatever the limit is.
            if (const auto number = LeadingNumber(element.GetName()); number && *number >= FMaxValue)
                return;
        }
        auto* entry = FMissingInPlan->Add<TRectEntity>();
        entry->SetName(element.GetPropertyStringByName("Oddeleni") + " " + element.GetPropertyStringByName("DILEC") +
                       " " + element.GetPropertyStringByName("Porost") + " " + element.GetName());
        entry->AddAndUpdateRect(&element);
    });
    FMissingInPlan->ResetAndUpdate();
}

// Writes the finished lists to the protocol and changes nothing in them. It needs the output of
// CreateOutput; user errors are not written.
void TCHeck_VOQ_KIB::WriteProtocol()
{
    const QString stars = "****************";
    int lines = 0;
    const auto line = [&](const QString& text) {
        PostProtocolLine(text);
        // Long lists would hold up the program, so messages are let through after every tenth
        // line.
        if (++lines % 10 == 0)
            LetMessagesRun();
    };
    line(stars);
    line("Kontrola VOQ KIB");
    line(stars);
    line(FMissingInMap->GetName());
    line(" ");
    for (TElement* text : FMissingInMap->Elements())
        line(text->GetName());
    line(FDifferences->GetName());
    line("");
    for (auto* group : FDifferences->ElementsOf<TEntity>()) {
        // The entry's name and its differences are joined, so that each item takes one line.
        QString texts = group->GetName();
        for (TElement* difference : group->Elements())
            texts += difference->GetName();
        line(texts);
    }
    line("");
    line(FMissingInPlan->GetName());
    line("");
    for (TElement* entry : FMissingInPlan->Elements())
        line(entry->GetName());
    line(stars);
}

} // namespace kib
