#pragma once

#include "kernel/reflection/value.h"

namespace kib {

/// The kind of source that a plan's data come from. The numbers are stored in catalogues.
enum class TTypDatLHP {
    LHP160,
    voq97,
    voq98,
    IsHul98,
    IsHul99a,
    OraIDC,
    voq99,
    NeniLHP, ///< Not plan data, or not known yet.
    isHul2000,
    OraKZL,
    DBlite, ///< The SQLite form of the table set.
};
KIB_ENUM(TTypDatLHP, "LHP160", "voq97", "voq98", "IsHul98", "IsHul99a", "OraIDC", "voq99", "NeniLHP",
         "isHul2000", "OraKZL", "DBlite")

/// The kind of the plan that was opened last. It decides whether the code tables are read from SQLite.
extern TTypDatLHP AktualniTypDatLHP;

} // namespace kib
