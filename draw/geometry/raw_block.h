#pragma once

// Plain numbers and records as the older model files hold them: side by side, untagged, little-endian.

#include "kernel/model_file/value_stream.h"

#include <bit>
#include <cstring>

namespace kib {

static_assert(std::endian::native == std::endian::little);

template <class... Fields>
void ReadRawBlock(ValueReader& reader, Fields&... fields)
{
    static_assert((std::is_trivially_copyable_v<Fields> && ...));
    (std::memcpy(&fields, reader.Take(sizeof(Fields)).data(), sizeof(Fields)), ...);
}

template <class... Fields>
void WriteRawBlock(ValueWriter& writer, const Fields&... fields)
{
    (writer.WriteRaw({reinterpret_cast<const char*>(&fields), qsizetype{sizeof(Fields)}}), ...);
}

} // namespace kib
