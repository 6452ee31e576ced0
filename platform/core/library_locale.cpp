#include "platform/core/library_locale.h"

#include <QtGlobal>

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

/// The locale variables that LC_ALL stands for, but the characters'.
constexpr const char* kOtherCategories[] = {"LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC",
                                            "LC_TIME", "LC_PAPER", "LC_NAME", "LC_ADDRESS",
                                            "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};

/// Names the characters in the environment that the programs we start inherit: the text editor, the
/// spreadsheet, the desktop's opener and what scripts start would otherwise read the Czech letters of their
/// arguments and files in the character set that the environment names. LC_ALL would outweigh LC_CTYPE, and so
/// its locale moves to each of the other categories, which keeps the child's language, order and formats.
void NameCharactersForChildren(const char* characters)
{
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        for (const char* category : kOtherCategories)
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_CTYPE", characters);
}

} // namespace

void SetLibraryLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    if (CharactersAreUtf8())
        return;
    const std::string language = LanguageOfCharacters() + ".UTF-8";
    for (const char* candidate : {language.c_str(), "C.UTF-8", "C.utf8"}) {
        if (std::setlocale(LC_CTYPE, candidate) && CharactersAreUtf8()) {
            NameCharactersForChildren(candidate);
            return;
        }
    }
}

} // namespace kib
