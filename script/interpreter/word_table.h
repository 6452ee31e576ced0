#pragma once

#include <QString>

#include <algorithm>

namespace kib::ryn {

template <class Meaning>
struct WordEntry {
    QStringView word;
    Meaning meaning;
};

/// What the word means in any letter case, or `unknown`.
template <class Meaning, size_t Size>
Meaning LookUpWord(const WordEntry<Meaning> (&table)[Size], QStringView word, Meaning unknown)
{
    for (const auto& entry : table) {
        if (entry.word.compare(word, Qt::CaseInsensitive) == 0)
            return entry.meaning;
    }
    return unknown;
}

/// The index of the first of the characters at or after `from`; the text's length when there is none.
inline qsizetype FindAnyOf(QStringView text, QStringView characters, qsizetype from = 0)
{
    const auto* start = text.begin() + std::min(from, text.size());
    return std::find_first_of(start, text.end(), characters.begin(), characters.end()) - text.begin();
}

} // namespace kib::ryn
