#include "platform/core/error.h"

#include <new>
#include <stdexcept>

namespace kib {

Error::Error(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}

const char* Error::what() const noexcept
{
    return utf8_.constData();
}

QString ErrorText(const std::exception& exception)
{
    if (const auto* error = dynamic_cast<const Error*>(&exception))
        return error->Text();
    // The work was given up at once, so what it had changed is as it was.
    if (dynamic_cast<const std::bad_alloc*>(&exception) || dynamic_cast<const std::length_error*>(&exception))
        return "Nedostatek paměti, práce byla ukončena (" + QString::fromUtf8(exception.what()) + ")";
    return QString::fromUtf8(exception.what());
}

} // namespace kib
