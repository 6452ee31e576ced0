/*
 * Maps the cleaning, thinning and regeneration of a storey onto rows of one table, selected by
 * storey ID and kind. For both reading and writing, StoredProposals lists the rows of a kind and
 * Take hands them out; when writing, the rows that nobody took are deleted at the end. The
 * storey's own columns are repeated in the rows of its species, while the area is kept in at most
 * one of them. Reading pairs rows with species by code and in turn, so writing first sorts the
 * species by their row IDs, and the two orders have to stay in step.
 */
#include "app/storage/rows/proposal_rows.h"

#include "app/forest/base/text_helpers.h"
#include "app/forest/tree/species_row.h"
#include "app/forest/tree/storey.h"
#include "app/storage/rows/levels.h"
#include "platform/core/prompt.h"

namespace kib {
namespace {

using enum ProposalKind;

/// The species of a row that speaks for the whole storey.
const QString kNoSpecies = "000";
// A colour number, to be passed through CisloNaBarvu before it is used as a colour.
constexpr int kEnteredByHand = 5;

// Holds what differs between the two fellings, as pointers to members, so that the same functions
// read and write both.
struct Felling {
    ProposalKind kind;
    double TEtaz::*area;
    // Set on the species whose row holds the storey's area. Reading sets it from the rows, and
    // writing uses it to keep the area in the same row.
    bool TDrevina::*carriesArea;
    // The row's ID as the reading found it, kept on the species; savedId is its counterpart for
    // writing and is brought up to date there.
    int TDrevina::*loadedId;
    int SpeciesRowIds::*savedId;
    const char* unreadable;
};

constexpr Felling kFellings[] = {
    {Thinning, &TEtaz::FTV_P, &TDrevina::FJedinaProTV_P, &TDrevina::FId_TV, &SpeciesRowIds::thinning,
     "Chyba při načítání těžby výchovné : "},
    {Regeneration, &TEtaz::FTO_P, &TDrevina::FJedinaProTO_P, &TDrevina::FId_TO, &SpeciesRowIds::regeneration,
     "Chyba při načítání těžby obnovní : "},
};

// A copy of what is needed to choose a row, with the bookmark to return to it.
struct ProposalRow {
    Bookmark bookmark;
    int id;
    QString species;
    double area;
};

/// The rows of one storey and kind that have not been taken yet, in the order of their IDs.
class StoredProposals {
public:
    StoredProposals(PlanRows& rows, int storeyId, ProposalKind kind)
        : cursor(rows.Cursor(PlanTable::Proposal, "VAZBA;N_Druh_Vykonu;ID"))
    {
        // Storey and kind are fixed by the range, so the rows come by ID. The list is complete
        // before anything is written, because edits and deletions move the cursor.
        for (cursor.SetRange({storeyId, int(kind)}); !cursor.Eof(); cursor.Next()) {
            remaining.push_back({*cursor.GetBookmark(), cursor.Id(),
                                 cursor["N_Zkratka_Dreviny"].AsString().trimmed(),
                                 cursor["N_Plocha"].AsFloat()});
        }
    }

    /// Goes to the first row that has the value.
    template <class T>
    std::optional<ProposalRow> Take(T ProposalRow::*member, const T& value)
    {
        // A taken row leaves the list: two species of one code thus get two different rows, and
        // DeleteTheRest does not touch what was taken. If nothing matches, the cursor stays where
        // it was.
        const auto found = std::ranges::find(remaining, value, member);
        if (found == remaining.end())
            return std::nullopt;
        const ProposalRow row = *found;
        remaining.erase(found);
        cursor.GotoBookmark(row.bookmark);
        return row;
    }

    PlanCursor& cursor;
    std::vector<ProposalRow> remaining;
};

void ReadStoreyPart(StoredProposals& stored, ProposalKind kind, TEtaz& storey, TVcetneBarev colors)
{
    const std::vector<ProposalRow>& rows = stored.remaining;
    if (rows.empty())
        return;
    // The storey's values come from the first row with an area: for areas 0, 1.5 and 0 that is the
    // second. When no row has one, thinning uses the last row and the other kinds the first.
    auto row = std::ranges::find_if(rows, [](const ProposalRow& candidate) { return candidate.area != 0; });
    if (row == rows.end())
        row = kind == Thinning ? rows.end() - 1 : rows.begin();
    stored.cursor.GotoBookmark(row->bookmark);
    stored.cursor.Mapping(StoreyProposalColumns(kind), PlanTable::Storey).Read(storey, colors);
}

/// ZpZadTO tells what was entered by hand: "2" the volume and the area, "3" the area alone.
void MarkEntryOfFelling(TEtaz& storey, TDrevina& species)
{
    if (species.FZpZadTO == u"2")
        species.SetBarva("DR_TO", CisloNaBarvu(kEnteredByHand));
    if (species.FZpZadTO == u"2" || species.FZpZadTO == u"3")
        storey.SetBarva("TO_P_VOQ", CisloNaBarvu(kEnteredByHand));
}

QString EntryOfFelling(TEtaz& storey, TDrevina& species)
{
    // The reverse of MarkEntryOfFelling. If the storey's area is not marked the answer is "1",
    // whatever mark the species has.
    if (!JeBarvaModra(storey.GetBarva("TO_P_VOQ")))
        return "1";
    return JeBarvaModra(species.GetBarva("DR_TO")) ? "2" : "3";
}

void ReadFelling(PlanRows& rows, const Felling& felling, TEtaz& storey, TVcetneBarev colors)
{
    StoredProposals stored(rows, storey.FRId, felling.kind);
    if (stored.remaining.empty())
        return;
    // Has to run before the loop, since Take removes rows from the list and the one with the area
    // could be gone.
    ReadStoreyPart(stored, felling.kind, storey, colors);
    for (TDrevina* species : storey.DrevinaMN()->Items()) {
        // Species of one code take the rows of that code in turn.
        const auto row = stored.Take(&ProposalRow::species, species->FPuvodni_oznaceni.trimmed());
        // A species without a row keeps its values as they are; the user hears of it only for
        // regeneration, and a thinning may lack some species.
        if (!row) {
            if (felling.kind == Regeneration)
                ShowMessage(FullDesignation(*species) + " chybí v TO dřevina. Zruš TO a navrhni jej znovu.");
            continue;
        }
        species->*felling.loadedId = row->id;
        species->*felling.carriesArea = row->area > kLeastInterventionArea;
        // A bad value is reported for its species and the loop goes on with the next. The ID and
        // the area flag are set already.
        try {
            stored.cursor.Mapping(SpeciesProposalColumns(felling.kind), PlanTable::Species)
                .Read(*species, colors);
        } catch (const TableError&) {
            ShowMessage(felling.unreadable + FullDesignation(*species));
        }
        if (felling.kind == Regeneration)
            MarkEntryOfFelling(storey, *species);
    }
}

bool IsProposed(TEtaz& storey, ProposalKind kind)
{
    // One filled value is enough for a proposal to count, even with an area of 0: a thinning with
    // nothing but a volume still gets its rows.
    const auto hasVolume = [&](const char* sum) { return storey.GetPropertyByName(sum).ToInteger() > 0; };
    if (kind == Cleaning)
        return storey.FPRO_P != 0 || !storey.FPRO_NAL.isEmpty() || storey.FPRO_POC != 0;
    if (kind == Thinning)
        return storey.FTV_P != 0 || !storey.FTV_NAL.isEmpty() || storey.FTV_POC != 0 || hasVolume("Etaz_TV");
    return storey.FTO_P != 0 || !BezMezer(storey.FTO_NAL + storey.FTO_DUVOD + storey.FTO_ZPUSOB).isEmpty() ||
           hasVolume("Etaz_TO");
}

/// Writes the rows of one storey and kind, over those that it has as far as they go.
class ProposalWriter {
public:
    ProposalWriter(PlanRows& rows, TEtaz& storey, int storeyId, ProposalKind kind, TVcetneBarev colors)
        : rows_(rows), storey_(storey), storeyId_(storeyId), kind_(kind), colors_(colors),
          stored_(rows, storeyId, kind)
    {
    }

    void WriteForWholeStorey()
    {
        // Takes over a row with the code 000 if there is one. Rows for single species, left from a
        // time when the storey had some, stay in the list and are deleted afterwards.
        PlanCursor& row = StartRow(stored_.Take(&ProposalRow::species, kNoSpecies).has_value());
        row["N_Zkratka_Dreviny"].SetString(kNoSpecies);
        row.Post();
    }

    void WriteForSpecies(const Felling& felling, std::span<SpeciesRowIds> all)
    {
        // Determined before the loop, which rewrites the flags that the choice depends on.
        // Afterwards one species has the flag, or none.
        const TDrevina* carrier = AreaCarrier(felling, all);
        for (SpeciesRowIds& ids : all) {
            TDrevina& species = *ids.species;
            species.*felling.carriesArea = &species == carrier;
            if (kind_ == Regeneration && colors_ == TVcetneBarev::VcetneBarvy1)
                species.FZpZadTO = EntryOfFelling(storey_, species);

            // An ID that no stored row has, such as the 0 of a species without a proposal, leads
            // to a new row.
            PlanCursor& row = StartRow(stored_.Take(&ProposalRow::id, ids.*felling.savedId).has_value());
            row.Mapping(SpeciesProposalColumns(kind_), PlanTable::Species).Write(species, colors_);
            // StartRow has written the storey's columns into this row as into the others, so the
            // area is cleared outside the carrier's: 1.2 with three species is stored as 1.2, 0
            // and 0, and a sum over the rows stays right.
            if (&species != carrier)
                row["N_Plocha"].SetFloat(0);
            ids.*felling.savedId = row.Id();
            row.Post();
        }
    }

    void DeleteTheRest()
    {
        // These are rows of species that are gone, or the whole kind if it is no longer proposed,
        // as nothing was taken then.
        for (const ProposalRow& row : stored_.remaining) {
            stored_.cursor.GotoBookmark(row.bookmark);
            stored_.cursor.Delete();
        }
    }

private:
    PlanCursor& StartRow(bool overwrite)
    {
        // Relies on Take having just moved the cursor to the row to be overwritten. A new row
        // comes from PlanRows::Add on another cursor, so the caller has to go on with the returned
        // one.
        if (overwrite)
            stored_.cursor.Edit();
        PlanCursor& row = overwrite ? stored_.cursor : rows_.Add(PlanTable::Proposal, storeyId_);
        row[kProposalKindColumn].SetInteger(int(kind_));
        row.Mapping(StoreyProposalColumns(kind_), PlanTable::Storey).Write(storey_, colors_);
        return row;
    }

    const TDrevina* AreaCarrier(const Felling& felling, std::span<SpeciesRowIds> all) const
    {
        // The species that had the area keeps it. Without one, an area above the threshold goes to
        // the first species, and a smaller one to nobody. The span must not be empty, which
        // WriteProposals sees to.
        for (const SpeciesRowIds& ids : all) {
            if (ids.species->*felling.carriesArea)
                return ids.species;
        }
        return storey_.*felling.area > kLeastInterventionArea ? all.front().species : nullptr;
    }

    PlanRows& rows_;
    TEtaz& storey_;
    int storeyId_;
    ProposalKind kind_;
    TVcetneBarev colors_;
    StoredProposals stored_;
};

} // namespace

void ReadProposals(PlanRows& rows, TEtaz& storey, TVcetneBarev colors)
{
    StoredProposals cleaning(rows, storey.FRId, Cleaning);
    ReadStoreyPart(cleaning, Cleaning, storey, colors);
    for (const Felling& felling : kFellings)
        ReadFelling(rows, felling, storey, colors);
}

void WriteProposals(PlanRows& rows, TEtaz& storey, int storeyId, std::span<SpeciesRowIds> species,
                    TVcetneBarev colors)
{
    ProposalWriter cleaning(rows, storey, storeyId, Cleaning, colors);
    if (IsProposed(storey, Cleaning))
        cleaning.WriteForWholeStorey();
    cleaning.DeleteTheRest();

    // In the order in which reading will match species of one code with their rows.
    std::ranges::sort(species, {}, &SpeciesRowIds::id);
    for (const Felling& felling : kFellings) {
        ProposalWriter writer(rows, storey, storeyId, felling.kind, colors);
        if (!IsProposed(storey, felling.kind)) {
            // The rows are deleted below, so their IDs must not remain to be looked up at a later
            // save.
            for (SpeciesRowIds& ids : species)
                ids.*felling.savedId = 0;
        } else if (species.empty()) {
            writer.WriteForWholeStorey();
        } else {
            writer.WriteForSpecies(felling, species);
        }
        writer.DeleteTheRest();
    }
}

} // namespace kib
