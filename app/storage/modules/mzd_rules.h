#pragma once

#include <QString>

namespace kib {

class Dataset;

/// Puts the rules of a plan's table MelDrVyhl in force, or the built-in ones if it has no rows. Each row that
/// is one too many is answered with the complaint, followed by the limit. Only the Paradox form has zones.
void LoadMzdRules(Dataset& table, const QString& complaint);

} // namespace kib
