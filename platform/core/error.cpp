#include "platform/core/error.h"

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
    return QString::fromUtf8(exception.what());
}

} // namespace kib
