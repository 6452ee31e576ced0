#include "platform/core/library_locale.h"

#include <clocale>
#include <cstring>
#include <string>

#include <langinfo.h>

namespace kib {
namespace {

bool CharactersAreUtf8()
{
    const char* characters = nl_langinfo(CODESET);
    return strcasecmp(characters, "UTF-8") == 0 || strcasecmp(characters, "utf8") == 0;
}

/// The locale of the characters with its character set and variant left out: "cs_CZ" of "cs_CZ.ISO-8859-2@euro".
std::string LanguageOfCharacters()
{
    std::string language = std::setlocale(LC_CTYPE, nullptr);
    return language.substr(0, language.find_first_of(".@"));
}

} // namespace

void SetLibraryLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    if (CharactersAreUtf8())
        return;
    const std::string language = LanguageOfCharacters() + ".UTF-8";
    for (const char* candidate : {language.c_str(), "C.UTF-8", "C.utf8"}) {
        if (std::setlocale(LC_CTYPE, candidate) && CharactersAreUtf8())
            return;
    }
}

} // namespace kib
