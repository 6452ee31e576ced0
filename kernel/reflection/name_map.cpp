#include "kernel/reflection/name_map.h"

namespace kib {
namespace {

char16_t Folded(QChar character)
{
    const char16_t code = character.unicode();
    if (code < 0x80)
        return code >= u'A' && code <= u'Z' ? code + (u'a' - u'A') : code;
    return character.toCaseFolded().unicode();
}

} // namespace

size_t NameHash::operator()(QStringView name) const
{
    size_t hash = 0;
    for (const QChar character : name)
        hash = hash * 131 + Folded(character);
    return hash;
}

bool NameEqual::operator()(QStringView a, QStringView b) const
{
    return std::ranges::equal(a, b, [](QChar x, QChar y) { return x == y || Folded(x) == Folded(y); });
}

} // namespace kib
