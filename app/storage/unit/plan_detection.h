#pragma once

#include "app/forest/base/plan_data_kind.h"

#include <functional>

namespace kib {

/// What a look into a folder tells.
struct DetectedPlan {
    TTypDatLHP kind = TTypDatLHP::NeniLHP;
    /// Where the names of the files or the header's row give it.
    std::optional<int> unitCode = {};
    /// The name of the file, for the SQLite form.
    QString sqliteFile = {};
    /// A Paradox plan whose storeys have no PODIL_ET.
    bool before2011 = false;
};

/// Changes nothing. A Paradox plan counts before the exchange standard's files, those before fixed-record
/// files, and a SQLite file only if there is nothing else. Two names stand for central databases: "ALIAS",
/// and any that contains "KZL-Oracle". Throws an Error for a plan whose files cannot be read.
DetectedPlan DetectPlan(const QString& folder);

/// As the catalogue of units lists it: "Voq98".
QString PlanDataKindName(TTypDatLHP kind);

/// The editions of the exchange standard are told apart by the field names of a file, which the reader of
/// those files gives.
void SetStandardFieldReader(std::function<QStringList(const QString& path)> reader);

} // namespace kib
