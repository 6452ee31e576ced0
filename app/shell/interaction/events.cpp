/*
 * Publishes five event classes under one shared string; the empty bodies add no properties to
 * them.
 */
#include "app/shell/interaction/events.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TZarnoShiftEvent, "M_intera") {}
KIB_PUBLISH(TZarnoMouseEvent, "M_intera") {}
KIB_PUBLISH(TZarnoKeyEvent, "M_intera") {}
KIB_PUBLISH(TZarnoCursorEvent, "M_intera") {}
KIB_PUBLISH(TZarnoExternalDeviceEvent, "M_intera") {}

} // namespace kib
