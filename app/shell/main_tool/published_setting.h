#pragma once

#include "kernel/reflection/publisher.h"

namespace kib {

/// Publishes a process-wide setting as a property of T.
template <class T, class V>
void PublishSetting(Publisher<T>& p, const char* name, V& setting)
{
    p.Property(
         name, [&setting](T&) { return setting; }, [&setting](T&, V value) { setting = value; })
        .NotStored();
}

} // namespace kib
