#pragma once

#include "app/forest/stands/designation_match.h"
#include "app/forest/tree/fwd.h"

#include <QString>

#include <optional>

/// Whether the designations of a stand's storeys fit together. A designation is a number in two characters
/// and perhaps an index letter (" 1a"); unless said otherwise, these look at the storeys with the same number
/// as the designation given, in all stand groups.
namespace kib {

/// A storey whose designation is too short is reported to the user, and not counted.
int PocetEtaziBezIndexu(const TPorost& stand, const QString& designation);
int PocetEtaziSIndexem(const TPorost& stand, const QString& designation);
/// Whether the designation of one of the storeys is not its alone. One that none has is reported, and is too.
bool ObsahujeShodnouEtaz(const TPorost& stand, const QString& designation);

/// The full designation of the first storey with a later index that is younger than `age`.
std::optional<QString> ObsahujeMladsiEtazSVyssimIndexem(const TPorost& stand, const QString& designation,
                                                        int age);
/// The same for one that is older.
std::optional<QString> ObsahujeMladsiEtazSNizsimIndexem(const TPorost& stand, const QString& designation,
                                                        int age);

/// Whether there is a storey with the number before. Only the numbers 2 to 10 need one.
bool ObsahujeOJednoMensiEtaz(const TPorost& stand, const QString& designation);

/// These two compare whole designations, without spaces.
int PocetEtaziStejnehoOzn(const TPorost& stand, const QString& designation);
DesignationMatch<TEtaz> HledanaEtazvPorostu(const TPorost& stand, const QString& designation);

} // namespace kib
