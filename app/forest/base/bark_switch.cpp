#include "app/forest/base/bark_switch.h"

namespace kib {

bool ZasobyBezKury = false;

} // namespace kib
