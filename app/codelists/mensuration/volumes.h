#pragma once

#include <QString>

namespace kib {

// Diameters are centimetres at breast height, heights metres, volumes cubic metres, and stocks and basal
// areas are per hectare. Mind that the functions differ in whether the diameter or the height comes first.

/// The volume of the mean tree by the volume equations; 0 for a tree too small for them.
double ObjemStromuDleRovnic(const QString& species, double diameter, double height);

/// What the yield tables say of a fully stocked pure stand. The reference figures count the whole stem, so
/// their ratio is the number of trees; the other two count merchantable wood only.
struct YieldValues {
    double treeVolume = 0;          ///< V1
    double referenceTreeVolume = 0; ///< V2
    double referenceStock = 0;      ///< Z2
    double stock = 0;               ///< Z1
};

/// All 0 for a stand below the tables and for a species that has none.
YieldValues TabulkoveHodnotyDreviny(const QString& species, double height, double diameter);

/// The basal area that the yield tables imply. The newer method of stock assessment leaves it as it was.
double VycetniZakladnaZTabulek(const QString& species, double height, double diameter);
double VycetniZakladnaZTabulekPoNovu(const QString& species, double height, double diameter);

/// The stock by the newer power formula, which exists for spruce, pine, oak and beech; 0 for other groups.
double MocninnyVzorecSkupiny(int group, double diameter, double height);

/// The stock of oak coppice.
int HodnotaVymladkuDubu(int age, int height);

/// 1 to 5 for the genetic classes "S" and "A" to "D", else 6.
int GenKlasNaCislo(const QString& geneticClass);

} // namespace kib
