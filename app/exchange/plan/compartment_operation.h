#pragma once

#include "app/forest/tree/compartment.h"

namespace kib {

/// Runs one of the bulk operations that the queries add to a compartment, if the program has it.
inline void RunIfOffered(TOddeleni& compartment, const QString& operation)
{
    if (compartment.Class().FindMethod(operation))
        compartment.CallMethodByName(operation);
}

} // namespace kib
