#include "platform/core/library_locale.h"

#include <clocale>

namespace kib {

void KeepLibraryNumbersInCLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace kib
