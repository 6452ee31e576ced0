#pragma once

#include <QString>

namespace kib {

/// A stand ("12Ab") or a stand group ("12A1a") as a forester types it.
struct StandDesignation {
    int compartment = 0;
    QString subCompartment;
    QString stand;
    QString group; ///< Normalised.
    /// What to tell the user; empty for a valid designation.
    QString mistake;
};

StandDesignation ParseStandDesignation(const QString& text);

} // namespace kib
