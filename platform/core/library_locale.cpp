#include "platform/core/library_locale.h"

#include <QtGlobal>

#include <clocale>
#include <cstring>
#include <string>
#include <utility>

#include <langinfo.h>
#include <locale.h>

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

/// The locale variables that LC_ALL stands for, but the characters', with their masks.
constexpr std::pair<const char*, int> kOtherCategories[] = {
    {"LC_COLLATE", LC_COLLATE_MASK},     {"LC_MESSAGES", LC_MESSAGES_MASK},
    {"LC_MONETARY", LC_MONETARY_MASK},   {"LC_NUMERIC", LC_NUMERIC_MASK},
    {"LC_TIME", LC_TIME_MASK},           {"LC_PAPER", LC_PAPER_MASK},
    {"LC_NAME", LC_NAME_MASK},           {"LC_ADDRESS", LC_ADDRESS_MASK},
    {"LC_TELEPHONE", LC_TELEPHONE_MASK}, {"LC_MEASUREMENT", LC_MEASUREMENT_MASK},
    {"LC_IDENTIFICATION", LC_IDENTIFICATION_MASK}};

/// Whether the machine has the locale that names the category.
bool MachineHas(int mask, const QByteArray& locale)
{
    const locale_t found = newlocale(mask, locale.constData(), nullptr);
    if (found)
        freelocale(found);
    return found != nullptr;
}

/// Names the characters in the environment that the programs we start inherit: the text editor, the
/// spreadsheet, the desktop's opener and what scripts start would otherwise read the Czech letters of their
/// arguments and files in the character set that the environment names. LC_ALL would outweigh LC_CTYPE, and so
/// its locale moves to each of the other categories, which keeps the child's language, order and formats. A
/// category whose locale the machine lacks (LANG=de_DE.UTF-8 where only C is made) is named as C, which it is
/// in this program: the C library of a child takes none of the environment's categories while one fails.
void NameCharactersForChildren(const char* characters)
{
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        for (const auto& [category, mask] : kOtherCategories)
            qputenv(category, all);
        qunsetenv("LC_ALL");
    }
    const QByteArray language = qgetenv("LANG");
    for (const auto& [category, mask] : kOtherCategories) {
        const QByteArray named = qgetenv(category);
        if (!MachineHas(mask, named.isEmpty() ? language : named))
            qputenv(category, "C");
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
