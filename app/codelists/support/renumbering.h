#pragma once

#include <QString>

#include <optional>

namespace kib {

class Dataset;

struct NewDesignation {
    QString oddeleni;
    QString dilec;
    QString porost;
};

/// Where a renumbering query moves a stand group. Blanks do not count, and the last matching row wins.
std::optional<NewDesignation> NajdiNoveOznaceniVQuery(Dataset& query, const QString& dilec,
                                                      const QString& porost, const QString& skupina);

} // namespace kib
