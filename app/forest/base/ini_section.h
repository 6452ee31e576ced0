#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace kib {

/// The keys and values of a section that should be there; the user is told when it or its file is not.
std::vector<std::pair<QString, QString>> ReadRequiredSection(const QString& path, const QString& section);

} // namespace kib
