/*
 * Holds the shared plan kind, NeniLHP until other code sets it.
 */
#include "app/forest/base/plan_data_kind.h"

namespace kib {

TTypDatLHP AktualniTypDatLHP = TTypDatLHP::NeniLHP;

} // namespace kib
