#pragma once

#include <QString>

#include <functional>
#include <utility>

/// The workbooks that the state forest enterprise receives from a plan's statistics: the forest unit's
/// VystupDoExceluProSestavyKZL fills one template per computed set and saves it into "vypocty". The sets
/// live only in the unit that computed them, so the statistics script offers this at its end.
namespace kib {

class TLesniCelek;
class TStatistickaMnozina;

/// Writes one set into the current workbook, opened from its template.
using EnterpriseWriter = std::function<void(TLesniCelek&, TStatistickaMnozina&)>;

/// Which switch of the set decides that a workbook is made.
enum class EnterpriseGuard { Computed, Sums, Storeys };

/// One workbook of the set: its template in "sablony", its output in "vypocty", the set that it is written
/// from, and the save message with "** " (the first four workbooks) or without.
struct EnterpriseWorkbook {
    const char* templateName;
    QString output;
    const char* set;
    EnterpriseWriter write;
    EnterpriseGuard guard = EnterpriseGuard::Computed;
    bool starredMessage = false;
    /// Made only when its template is there; no message otherwise.
    bool optional = false;
    /// Whether the set has rows for this workbook, when it makes several.
    std::function<bool(TStatistickaMnozina&)> hasRows = {};
};


/// A share of the total in per cent at (row, column); empty while the total is nothing.
void WriteShare(int row, int column, double part, double total, bool skipZero = false);

/// The lists that write a line (or two) for each row of their set, as their table of columns says.
enum class PlainList {
    LargeFellings,
    FellingReasons,
    LowStocking,
    Clearings,
    SpeciesMass,
    StandOwners,
    WrongForestTypes,
    FellingsBySpecies,
    AfforestationTasks,
};
EnterpriseWriter ListOf(PlainList list);

// The other writers, each family in its own file.
void WriteStandCategories(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteStandCategoryLands(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteProtectedGroups(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteProtectionSummary(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteTendingList(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteCategorySums(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteCategoryStoreys(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteDistrictSums(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteForestTypeSets(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteEcologicalSeries(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteTargetSetsFromTypes(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteTargetSetsFromSets(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteTargetSpecies(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteOrganisationLevels(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteStockMethods(TLesniCelek& unit, TStatistickaMnozina& set);

/// The task sheets: tending fellings (with progress texts), fellings (with the task text), and the rest.
void WriteTendingTasks(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteFellingTasks(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteTasks(TLesniCelek& unit, TStatistickaMnozina& set);

void WriteFirstAgeClassSpecies(TLesniCelek& unit, TStatistickaMnozina& set);
/// The storeys of an age class with their age (`byAge`) or their former designation, under the title.
void WriteAgeClassStoreys(TLesniCelek& unit, TStatistickaMnozina& set, const QString& title, bool byAge);
void WriteIncrements(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteNaturalRegions(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteVegetationZones(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteTrophicSeries(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteAgeClasses(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteUnitCounts(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteAfforestationKinds(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteTendingInterventions(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteForestManagers(TLesniCelek& unit, TStatistickaMnozina& set);
/// The spruce heights by age with the site-index curves, and the areas by age class and site index on the
/// second sheet of its zipped template.
inline constexpr const char* kAgeAndHeightTemplate = "VekVyska.xltx";
void WriteAgeAndHeight(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteVolumesByAge(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteNeighbourVolumes(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteMunicipalityLands(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteMunicipalityCodes(TLesniCelek& unit, TStatistickaMnozina& set);
/// One sheet of the immission danger zone ("A" to "D", or empty for the rows without a zone).
bool HasZone(const TStatistickaMnozina& set, const QString& zone);
/// What to tell of the rows of a danger zone that no immission sheet takes (one other than A to D or none);
/// empty when there are none.
QString ZonesWithoutSheet(const TStatistickaMnozina& set);
void WriteImmissionZone(TStatistickaMnozina& set, const QString& zone);
void WriteBarkPeeling(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteSelectedStoreys(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteSelectedSpecies(TLesniCelek& unit, TStatistickaMnozina& set);
void WriteMunicipalityRegions(TLesniCelek& unit, TStatistickaMnozina& set);

void RegisterEnterpriseReports();

} // namespace kib
