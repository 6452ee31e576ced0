/*
 * Shows chosen properties of an element as a one-column table and writes the edited texts back;
 * the row headers hold the property names, so WriteProperties relies on the rows that
 * ShowProperties made.
 */
#include "app/editors/dialogs/property_grid.h"

#include "geo/space/geometry_element.h"

#include <QHeaderView>

namespace kib {

PropertyGrid::PropertyGrid() : QTableWidget(0, 1)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    hide();
}

// A null element gives empty cells; every row still gets an item, which WriteProperties reads.
void PropertyGrid::ShowProperties(const QStringList& names, TElement* element)
{
    setVisible(!names.isEmpty());
    setRowCount(int(names.size()));
    setVerticalHeaderLabels(names);
    for (int row = 0; row < names.size(); ++row)
        setItem(row, 0,
                new QTableWidgetItem(element ? element->GetPropertyStringByName(names[row]) : QString()));
}

bool PropertyGrid::WriteProperties(TPropertyGeometryElement& element) const
{
    bool changed = false;
    for (int row = 0; row < rowCount(); ++row) {
        const QString name = verticalHeaderItem(row)->text();
        const QString value = item(row, 0)->text();
        // Compared before writing, as the answer tells whether any value differed.
        changed |= element.GetPropertyStringByName(name) != value;
        element.GetPropertiesAnyway();
        element.SetPropertyStringByName(name, value);
    }
    return changed;
}

QStringList SplitNames(const QString& text)
{
    QStringList names;
    for (const QString& entry : text.split(','))
        names << entry.trimmed();
    // Drops empty entries, so "a, ,b" gives a and b.
    names.removeAll(QString());
    return names;
}

} // namespace kib
