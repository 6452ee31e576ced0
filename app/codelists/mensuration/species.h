#pragma once

#include <QString>

#include <span>

namespace kib {

/// The growth patterns of the yield tables; every tree species follows one of them. The numbers are shown
/// in queries and compared by scripts, so the functions pass them as plain integers.
enum SpeciesGroup : int {
    kSpruceGroup = 0,
    kPineGroup = 1,
    kLarchGroup = 2,
    kFirGroup = 3,
    kOakGroup = 4,
    kBeechGroup = 5,
    kAshGroup = 6,
    kBirchGroup = 7,
    kAlderGroup = 8,
    kPoplarGroup = 9,
    kHornbeamGroup = 10,
    kLocustGroup = 11,
    kDouglasFirGroup = 12,
    kAspenGroup = 13, ///< Only the relative site classes tell aspen from poplar.
    kShrubGroup = 14, ///< Dwarf pine and the like.
    kUnknownGroup = 15,
};

/// The groups from spruce to Douglas fir have growth curves, volume equations and yield tables.
constexpr int kTabledGroupCount = 13;
constexpr bool IsTabledGroup(int group)
{
    return group >= 0 && group < kTabledGroupCount;
}

/// A tree species. The three families of tables disagree on the group of a few rare species.
struct SpeciesRow {
    QString code;       ///< Without the filling space.
    int group;          ///< In the yield tables.
    int growthClass;    ///< Chooses the rows of the growth table: 0 spruce, 1 pine, 2 beech, 3 oak, 4 none.
    int volumeGroup;    ///< In the volume equations.
    int siteClassGroup; ///< In the table of relative site classes.
};

/// All species, in the order in which the statistics list them.
std::span<const SpeciesRow> SpeciesTable();

/// The abbreviation in use today for one in any letter case and spacing, old ones included; empty when it
/// is unknown.
QString PrevedZkratkuDreviny(const QString& species);

/// The group in the yield tables, in the volume equations and in the table of relative site classes;
/// kUnknownGroup for an abbreviation that PrevedZkratkuDreviny does not know.
int SkupinaDrevinyRT(const QString& species);
int SkupinaDrevinyObjem(const QString& species);
int SkupinaDrevinyCis(const QString& species);

/// The growth class. Old abbreviations are not translated; they and unknown ones give 4.
int TridaDreviny(const QString& species);

/// The group that stands for a growth class.
int SkupinaDleTridy(int growthClass);

/// The group's name in three characters, such as "SM "; empty for a group without a name.
QString ZkratkaSkupiny(int group);

bool JeJehlicnan(const QString& species);

/// The volume under bark of a volume over bark, and the reverse. Both round, so a round trip may be off by
/// one.
int OdectiKuru(double volume, const QString& species);
int PrictiKuru(double volume, const QString& species);

} // namespace kib
