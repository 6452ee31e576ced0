/*
 * Installs handlers on the linked datasets, so that typing in, inserting or posting a row fills in
 * defaults, rounds areas and refuses rows that break a rule. AttachEditingRules sets the handlers
 * common to both table sets, then AttachVoq97Rules adds to or replaces them for the older one. The
 * handlers capture LinkedPlanTables by value, but that copies only references and a pointer, so
 * they work on whichever master row is current. A new felling takes its link from the current
 * storey and its ID from the counters table, and NastavRozsahyNavrhu keeps the proposal views
 * ranged to that storey.
 */
#include "app/storage/rows/editing_rules.h"

#include "app/codelists/mensuration/species.h"
#include "app/forest/tree/stand_group.h"
#include "app/storage/rows/id_counters.h"
#include "app/storage/schema/plan_schema.h"
#include "platform/core/numbers.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"

namespace kib {
namespace {

using Handler = DatasetEvents::Handler;

const QString kSpeciesColumn = "N_Zkratka_Dreviny";

// Scales to hundredths, rounds to a whole number and scales back: 1.236 becomes 123.6, then 124,
// then 1.24. The cast makes the division a floating-point one. The write goes through the field,
// so a fieldChanged handler can react to it; see CheckAfforestation.
void RoundToHundredths(const Field& field)
{
    field.SetFloat(double(RoundToEven(field.AsFloat() * 100)) / 100);
}

/// Drops the row being entered, and leaves the user editing the one before it.
void Refuse(Dataset& rows)
{
    rows.Cancel();
    // Cancelling may have removed the only row, and then there is none to edit.
    if (!rows.IsEmpty())
        rows.Edit();
}

/// So that an unfilled row never stays behind a new one.
Handler DeletingUnfilledRow(const QString& speciesColumn)
{
    return [speciesColumn](Dataset& rows) {
        if (!rows.IsEmpty() && rows[speciesColumn].IsNull())
            rows.Delete();
    };
}

/// A VOQ97 storey has at most one proposal of a kind for each species.
void FillNewProposal(const LinkedPlanTables& tables, Dataset& view, ProposalKind kind)
{
    // With two species in the storey, a view that already counts two rows takes no more. This is
    // tested before anything is filled in, so a refused row uses up no ID.
    if (view.RecordCount() >= tables.species.RecordCount()) {
        ShowMessage("Nelze přidávat, chybí další dřevina.");
        return Refuse(view);
    }
    // Only a thinning can be urgent: at age 40 it gets "1", at 41 "2". Regeneration gets "2" at
    // any age.
    const bool urgent = kind == ProposalKind::Thinning && tables.storeys["VEK"].AsInteger() <= 40;
    view["VAZBA"].SetValue(tables.storeys["ID"].Value());
    view[kSpeciesColumn].SetValue(tables.species["DR_ZKR"].Value());
    view[kProposalKindColumn].SetInteger(int(kind));
    view["N_NALEHAVOST"].SetString(urgent ? "1" : "2");
    view["POCET_ZASAHU"].SetString("1");
    for (const char* column : {"N_OBJEM", "N_PLOCHA", "DUVOD"})
        view[column].SetString("0");
    if (kind == ProposalKind::Regeneration)
        view["ZpZadTV"].SetString("1");
    // Both kinds draw from the one NAVRH counter, so their IDs do not collide in the table they
    // share.
    IDPridej(tables.counters, view, "NAVRH");
}

/// A new species row joins the fellings that its storey already has.
void ExtendProposals(const LinkedPlanTables& tables)
{
    // Insert fires afterInsert, where FillNewProposal fills the row from the current species. An
    // empty view is left alone, because the storey has no felling of that kind to extend. With two
    // proposals and a third species just posted, 2 < 3 and a row is added.
    for (Dataset* view : {&tables.thinning, &tables.regeneration}) {
        if (view->Active() && !view->IsEmpty() && view->RecordCount() < tables.species.RecordCount())
            view->Insert();
    }
}

// Moves the management sets to the key nearest the storey's HS and copies from the row found
// there. These writes fire the storey's fieldChanged again, but none of the columns written is HS,
// so the handler does not call itself endlessly.
void TakeDecreeValues(Dataset& storeys, Dataset& managementSets)
{
    managementSets.FindNearest({storeys["HS"].Value()});
    for (const char* column : {"OBMYTI", "OBN_DOBA", "POC_OBNOVY"})
        storeys[column].SetInteger(managementSets[column].AsInteger());
    storeys["MZD"].SetInteger(managementSets["POD_MEL_DR"].AsInteger());
}

// Runs before the post, from the cheapest test to the one with a message. A kind outside 1 to 5,
// such as 0 or 6, is refused silently, while an unknown species is first reported with the
// compartment, subcompartment, stand and storey it belongs to.
void CheckAfforestation(const LinkedPlanTables& tables, Dataset& view)
{
    {
        // Rounding writes N_Plocha, which the VOQ97 handler would take for an area typed by the
        // user and set ZpZadTV to "2". The inner block restores the handler before any row is
        // refused.
        const ScopedValue notAnEntry(view.Events().fieldChanged, nullptr);
        RoundToHundredths(view["N_Plocha"]);
    }
    if (const int kind = view[kProposalKindColumn].AsInteger(); kind < 1 || kind > 5)
        return Refuse(view);
    const QString species = view[kSpeciesColumn].AsString();
    // A row without a species passes; only a filled-in code that belongs to no known group goes on
    // to the message.
    if (species.isEmpty() || SkupinaDrevinyRT(species) != kUnknownGroup)
        return;
    ShowMessage("Chybně zales.dřevina " + tables.compartments["ODD"].AsString() +
                tables.subCompartments["DIL"].AsString() + tables.stands["POR"].AsString() + u' ' +
                tables.storeys["ETAZ"].AsString() + " \"" + species + u'"');
    Refuse(view);
}

/// The table's key allows one row for each species and kind of damage.
void PostDamageOrDropIt(Dataset& damage)
{
    // This function is itself the beforePost handler, so it is detached while it posts; otherwise
    // Post would call it again without end.
    const ScopedValue detached(damage.Events().beforePost, nullptr);
    try {
        damage.Post();
    } catch (const KeyViolationError&) {
        // Only a key violation is handled here; any other error passes on to whoever posted the
        // row.
        ReportRepeatedDamage();
        Refuse(damage);
    }
}

// Ignores case, so the spelling of a column in the table need not match the one in the code.
bool IsColumn(const Field& field, const char* name)
{
    return field.Name().compare(name, Qt::CaseInsensitive) == 0;
}

/// The rules of single fields and of new proposals, which only the older set has.
void AttachVoq97Rules(const LinkedPlanTables& tables)
{
    tables.thinning.Events().afterInsert = [tables](Dataset& view) {
        FillNewProposal(tables, view, ProposalKind::Thinning);
    };
    tables.regeneration.Events().afterInsert = [tables](Dataset& view) {
        FillNewProposal(tables, view, ProposalKind::Regeneration);
    };
    // Replaces the plain flush that AttachEditingRules has set for species, which is why this
    // handler ends by flushing the rows itself.
    tables.species.Events().afterPost = [tables](Dataset& species) {
        ExtendProposals(tables);
        tables.counters.PostIfEditing();
        species.Flush();
    };
    tables.storeys.Events().fieldChanged = [tables](const Field& field) {
        if (IsColumn(field, "HS") && tables.managementSets)
            TakeDecreeValues(tables.storeys, *tables.managementSets);
    };
    tables.afforestation.Events().fieldChanged = [tables](const Field& field) {
        // Remembers which of the two was entered last: "1" for the percentage, "2" for the area.
        // Writing ZpZadTV fires this event again, but its name matches neither column, so it stops
        // there.
        if (IsColumn(field, "N_Procento") || IsColumn(field, "N_Plocha"))
            tables.afforestation["ZpZadTV"].SetString(IsColumn(field, "N_Procento") ? "1" : "2");
    };
}

} // namespace

void AttachEditingRules(const LinkedPlanTables& tables, ParadoxSet set)
{
    // Storeys are missing from this list because their own afterPost below also flushes.
    for (Dataset* rows :
         {&tables.compartments, &tables.subCompartments, &tables.stands, &tables.groups, &tables.species,
          &tables.thinning, &tables.regeneration, &tables.afforestation, &tables.damage, &tables.counters})
        rows->Events().afterPost = &Dataset::Flush;

    const Handler followStorey = [tables](Dataset&) { NastavRozsahyNavrhu(tables); };
    // A view opened after the storeys has no range yet, so it gets one as soon as it opens.
    for (Dataset* rows : {&tables.species, &tables.thinning, &tables.regeneration, &tables.afforestation})
        rows->Events().afterOpen = followStorey;
    DatasetEvents& storey = tables.storeys.Events();
    storey.beforeEdit = storey.afterEdit = storey.afterPost = [tables](Dataset& storeys) {
        NastavRozsahyNavrhu(tables);
        storeys.Flush();
    };

    tables.groups.Events().beforePost = CompleteGroupRow;
    storey.beforePost = CompleteStoreyRow;
    tables.species.Events().beforeInsert = DeletingUnfilledRow("DR_ZKR");
    tables.thinning.Events().beforeInsert = DeletingUnfilledRow(kSpeciesColumn);
    tables.regeneration.Events().beforeInsert = DeletingUnfilledRow(kSpeciesColumn);
    tables.afforestation.Events().beforePost = [tables](Dataset& view) { CheckAfforestation(tables, view); };
    tables.damage.Events().afterInsert = [tables](Dataset& damage) {
        damage["VAZBA"].SetValue(tables.species["ID"].Value());
    };
    tables.damage.Events().beforePost = PostDamageOrDropIt;

    // Must come last: it overwrites the species afterPost assigned above, and in the reverse order
    // the flush would overwrite it instead.
    if (set == ParadoxSet::Voq97)
        AttachVoq97Rules(tables);
}

void NastavRozsahyNavrhu(const LinkedPlanTables& tables)
{
    // Without open storeys there is no current ID to range by, so the views keep the range they
    // had.
    if (!tables.storeys.Active())
        return;
    const FieldValue storey = tables.storeys["ID"].Value();
    const auto show = [&](Dataset& view, int firstKind, int lastKind) {
        // The bounds are pairs of storey and kind. For storey 7 the afforestation view runs from
        // {7, 0} to {7, kLastAfforestationKind}, while the other views have equal bounds and so
        // show a single kind.
        if (view.Active())
            view.SetRange({storey, firstKind}, {storey, lastKind});
    };
    show(tables.cleaning, int(ProposalKind::Cleaning), int(ProposalKind::Cleaning));
    show(tables.regeneration, int(ProposalKind::Regeneration), int(ProposalKind::Regeneration));
    show(tables.thinning, int(ProposalKind::Thinning), int(ProposalKind::Thinning));
    show(tables.afforestation, 0, kLastAfforestationKind);
}

// The counter is posted before the row gets its number, so a row cancelled later leaves a gap and
// its number is not given out again. If the last ID is 41, 42 is stored and then written to the
// target; a key without a row starts at 1.
void IDPridej(Dataset& counters, Dataset& target, const QString& counterKey)
{
    const int id = LastId(counters, counterKey) + 1;
    SetLastId(counters, counterKey, id);
    // A row being inserted is already in an editing state and must stay in it; only a row merely
    // stood on has to be opened.
    if (!target.Editing())
        target.Edit();
    target["ID"].SetInteger(id);
}

void CompleteGroupRow(Dataset& groups)
{
    if (groups["PSK"].IsNull())
        groups["PSK"].SetString(kUnnamedGroup);
    for (const char* area : {"PSK_P0", "PSK_V", "PSK_P"})
        RoundToHundredths(groups[area]);
}

void CompleteStoreyRow(Dataset& storeys)
{
    for (const char* area : {"ETAZ_PP", "ETAZ_PS"})
        RoundToHundredths(storeys[area]);
}

void ReportRepeatedDamage()
{
    ShowMessage("U jedné dřeviny se nemůže vyskytovat dvakrát stejny druh poškozeni. Ruším poslední řádek.");
}

} // namespace kib
