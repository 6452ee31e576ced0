#pragma once

#include "app/storage/unit/plan_source.h"

#include <QStringList>

#include <optional>

namespace kib {

class CentralConnection;
class TPorost;

/// A unit of the central plan database: its code and the variant under that code, as stored.
struct CentralUnitKey {
    QString code;
    QString variant;
};

/// Logs the connection in, asking until it connects or the user gives up; true when it is connected. What is
/// offered comes from the keys UserName and Alias of the section LHP of the data settings ("LHP" where they
/// are missing), and the password from the key Password there, empty by default.
bool ConnectCentralDatabase(CentralConnection& database);

/// "Seznam LHC": the units of the database ordered by code and variant, modally. The window stands on the
/// first unit; what it stands on when the user confirms is the answer. Nothing after "Storno", and for a
/// database without units, which is told. With nobody to show it to, the first unit is the answer.
std::optional<CentralUnitKey> ChooseCentralUnit(CentralConnection& database);

/// Makes the element of that designation current, creating it when new, and gives it the designation
/// through its setter: a repeated designation updates the element that has it.
template <class Set>
auto* CurrentElement(Set& set, const QString& property, const QString& designation)
{
    set.SetNovyNeboAktualniPrvek(designation);
    auto* element = set.GetAktualniPrvek();
    if (element)
        element->SetPropertyStringByName(property, designation);
    return element;
}

/// The stand's organisational levels 1 to 3 of these codes. A code that repeats an earlier one makes no
/// level of its own, and no level is written in its place.
void ReadStandLevels(TPorost& stand, const QStringList& codes);

/// Reads a unit of the central plan database ("ALIAS"), which is only read: it logs in, lets the user choose
/// the unit, then reads a compartment at a time with all its levels down to damage.
std::unique_ptr<PlanSource> CreateCentralSource(TLesniCelek& unit);

} // namespace kib
