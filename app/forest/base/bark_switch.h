#pragma once

namespace kib {

/// While this is on, stocks and fellings are shown and entered under bark. They are always kept over bark, so
/// whatever computes or stores them turns it off with a ScopedValue.
extern bool ZasobyBezKury;

} // namespace kib
