#pragma once

#include <QString>
#include <QStringView>

/// The Czech order of texts: punctuation, digits, letters. Č, ř, š, ž and "ch" (after h) are letters of
/// their own; other accents decide only between texts that are otherwise equal. Results are -1, 0 or 1.
namespace kib {

/// Blind to case. Gives 0 exactly when SameText holds.
int CompareText(QStringView a, QStringView b);

/// Case decides last, small letters first. Gives 0 only for identical texts.
int CompareStr(QStringView a, QStringView b);

/// Equal but for case.
bool SameText(QStringView a, QStringView b);

/// The text with each character in the case that SameText compares: two texts are SameText exactly when these
/// are equal, so that it serves as the key of a map blind to case.
QString FoldedText(QStringView text);

/// CompareText as an ordering for sorting and maps.
struct TextLess {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return CompareText(a, b) < 0; }
};

} // namespace kib
