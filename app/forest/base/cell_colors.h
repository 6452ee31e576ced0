#pragma once

#include "platform/core/color.h"

#include <QSet>
#include <QStringList>

#include <vector>

/// The colour of a cell tells how its value came about. Fuchsia and aqua ("blue") mark a value that was
/// entered by hand and must not be recomputed; clInfoBk, white and yellow are ordinary; cl3DLight is a cell
/// without a mark.
namespace kib {

class ClassInfo;
class PropertyInfo;

/// While this is on, a colour that has no number is stored as 0 and not as -1. The import into a SQLite plan
/// turns it on.
extern bool SqliteColorNumbers;

/// To and from the numbers in the colour columns of a plan. An unknown number gives cl3DLight.
int BarvaNaCislo(TColor color);
TColor CisloNaBarvu(int number);

/// Both are false for cl3DLight. Any colour but the six is reported to the user, and is neither.
bool JeBarvaModra(TColor color);
bool JeBarvaObycejna(TColor color);

/// The cells of a class that can carry a mark. They need not all be properties.
class CellNames {
public:
    CellNames(std::initializer_list<const char*> names);
    explicit CellNames(const QStringList& names);

    CellNames operator+(CellNames more) const;
    bool Contains(const QString& upperName) const { return upperNames_.contains(upperName); }

private:
    QSet<QString> upperNames_;
};

/// The published properties of a forest class that follow those of the kernel.
std::vector<const PropertyInfo*> ForestProperties(const ClassInfo& elementClass);

} // namespace kib
