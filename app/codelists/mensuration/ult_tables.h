#pragma once

#include <QStringList>

#include <limits>
#include <span>
#include <vector>

namespace kib {

/// A row of a ULT volume table: the volumes of trees of one diameter, by height.
struct TTloustka {
    static constexpr double kBeforeValues = -1;
    static constexpr double kAfterValues = -2;

    double d = 0;
    int ihmin = 0; ///< The first and last filled cell.
    int ihmax = 0;
    double hmin = 0; ///< Their heights.
    double hmax = 0;
    double hdif = 0;       ///< The step from the first filled cell's height to the next.
    std::vector<double> v; ///< Cubic metres, or one of the two marks for an empty cell.
};

/// The ULT volume table of one species; fir and pine have one for each of several age ranges.
struct TDrevinaULT {
    QString drevina;
    QString fname;
    int tmin = 0; ///< The ages that the table is for.
    int tmax = std::numeric_limits<int>::max();
    double dmin = 0;
    double dmax = 0;
    double ddif = 0;
    double dr_hmin = 0;
    double dr_hmax = 0;
    double dr_hdif = 0;
    std::vector<TTloustka> Tloustky;
    TTloustka VytV; ///< The form heights, without empty cells.

    /// Replaces the rows by those of a table file: a header of heights, then a line for each diameter.
    void NaplnTab(QStringList lines);
};

/// The folder of the tables, with a trailing separator. The user supplies it.
QString AdresarObjULT();

/// Replaces the tables by those of the folder; without the folder there are none. A file that is missing from
/// it throws FileError, and leaves none either.
void NactiTabulkyULT();

std::span<const TDrevinaULT> TabulkyULT();

/// The lines of the folder's list of species, as they stand.
const QStringList& DrevinyULT();

/// The position in TabulkyULT of the first table of exactly that name, or -1.
int IndexDrevinyULT(const QString& name);

} // namespace kib
