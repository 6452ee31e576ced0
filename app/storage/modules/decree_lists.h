#pragma once

#include <QString>

/// Moves a unit's code books between memory and the decree database, in either form.
namespace kib {

class Dataset;
class TCiselZarno;
class TDb98Module;
class TElement;
class TLesniMnozina;

/// Writes each column of the current row to the property of its name, if there is one. A failure is told to
/// the user.
void nactiRadekZLiteZrnu(TElement& element, Dataset& table);
/// The same for every row, each into a new element that is named by the row's position.
void nactiZrnZLite(TLesniMnozina& collection, Dataset& table);

/// Managers and management sets are read only into empty books. Organisation levels and thinning rules are
/// appended. The Paradox form keeps the matrix of management sets elsewhere: TCiselZarno::nactiSeZZrnu.
void NactiCiselnikyPHS(TCiselZarno& books, TDb98Module& module);

/// Replaces the tables of management sets, organisation levels, cadastral territories, managers and owners.
/// It is all or nothing, and throws an Error when it fails.
void UlozCiselnikyPHS(TCiselZarno& books, TDb98Module& module);

/// Names the unit's cadastral territories from the program's table of all of them.
void DoplnNazvyKatastru_DB98(TCiselZarno& books);

/// Asks for the folder of the owners' returns table and answers the table's path; empty if cancelled.
QString NajdiTabulkuNavrat();

} // namespace kib
