/*
 * Flattens a compartment tree into text lines and compares two such trees. Describe descends
 * through the child elements and reports just the names that FilledValues lists for a class, so a
 * property missing there goes unnoticed. Differences compares the lines as sets: the order of
 * siblings has no effect, and identical lines count once.
 */
#pragma once

#include "tests/support/test_plan.h"

#include <gtest/gtest.h>

namespace kib::test {

/// A line for each value and colour of the fixture's, in the whole tree: the path, a tab, name=value.
inline void Describe(TObecnyLesniPrvek& element, QString path, QStringList& lines)
{
    if (IsDeletedSet(&element))
        return;
    // A class without listed values adds neither lines nor a path segment, yet its children are
    // still visited.
    const QStringList items = FilledValues(element.Class());
    if (!items.isEmpty())
        path += '/' + element.GetName().simplified();
    for (const QString& item : items) {
        const QString name = item.section(u'=', 0, 0).section(u'#', 0, 0);
        EXPECT_TRUE(item.contains(u'#') || element.HasPropertyByName(name)) << item.toStdString();
        lines += path + '\t' + name + '=' +
                 (item.contains(u'#') ? QString::number(BarvaNaCislo(element.GetBarva(name)))
                                      : element.GetPropertyStringByName(name));
    }
    for (auto* child : element.ElementsOf<TObecnyLesniPrvek>())
        Describe(*child, path, lines);
}

// Empty when the descriptions agree. One changed value gives two lines, one from each tree, with
// no mark of which.
inline QStringList Differences(TOddeleni& a, TOddeleni& b)
{
    QStringList first, second;
    Describe(a, {}, first);
    Describe(b, {}, second);
    const QSet<QString> inFirst(first.begin(), first.end()), inSecond(second.begin(), second.end());
    QStringList differences = ((inFirst - inSecond) + (inSecond - inFirst)).values();
    differences.sort();
    return differences;
}

} // namespace kib::test
