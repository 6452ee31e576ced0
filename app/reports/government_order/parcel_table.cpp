/*
 * Turns a dBase file into a map from stand group to its parcels. The constructor does all the
 * reading: it checks the extension and the columns, files each row under its compartment number
 * and three designations, notes the rows whose compartment it cannot read, and sorts each list at
 * the end. Of then only looks up, so it needs no open table.
 */
#include "app/reports/government_order/parcel_table.h"

#include "platform/core/collation.h"
#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/dataset/dataset.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kib {
namespace {

// Takes out inner blanks too, so "1 a" and "1a" are one designation. The map's keys and the
// lookups in Of must both go through it.
QString Bare(const QString& text)
{
    return QString(text).remove(' ');
}

/// Numbers in their order, texts after them in theirs.
bool ParcelBefore(const Parcel& a, const Parcel& b)
{
    // 9 comes before 10 by value, where text order would reverse them. An empty subdivision is no
    // number, so 12 without one follows 12/1.
    const auto compare = [](const QString& x, const QString& y) {
        bool xNumber = false, yNumber = false;
        const double xv = x.trimmed().toDouble(&xNumber);
        const double yv = y.trimmed().toDouble(&yNumber);
        if (xNumber && yNumber)
            return xv < yv ? -1 : xv > yv ? 1 : 0;
        if (xNumber != yNumber)
            return xNumber ? -1 : 1;
        return x.compare(y);
    };
    const int byNumber = compare(a.number, b.number);
    return byNumber != 0 ? byNumber < 0 : compare(a.subdivision, b.subdivision) < 0;
}

/// The compartment of a row: a whole number, also as a numeric column with decimals holds it ("12.00") or
/// as a text column holds such a number with either separator. Anything else names no compartment.
std::optional<int> CompartmentOf(const Field& field)
{
    if (field.IsNull())
        return std::nullopt;
    if (!field.Def().IsText()) {
        const double value = field.AsFloat();
        // The range is checked before the cast, which is undefined for a double beyond int. 12.5
        // fails the floor test, and so does NaN.
        if (value != std::floor(value) || std::abs(value) > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(value);
    }
    // "12,00" is cut at the comma and gives 12; "12.5" does not match the pattern and fails in
    // toInt. In ".00" the separator is at the front, so nothing is cut and toInt fails too.
    QString text = field.AsString().trimmed();
    if (const qsizetype separator = text.indexOf(QRegularExpression("[.,]0*$")); separator > 0)
        text.truncate(separator);
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

ParcelTable::ParcelTable(const QString& path)
{
    if (!ExtractFileExt(path).compare(".dbf", Qt::CaseInsensitive) == 0)
        throw Error("Soubor " + path + " není tabulka dBase.");
    try {
        Dataset table(path);
        table.SetReadOnly(true);
        table.Open();
        static const char* const kColumns[] = {"ODDELENI", "DILEC", "POROST", "SKUPINA", "PARCIS", "PARPOD"};
        for (const char* column : kColumns)
            if (!table.FindField(column))
                throw Error("Tabulka " + path + " nemá sloupec " + column + ".");
        const Field compartment = table.FieldByName("ODDELENI");
        const Field subCompartment = table.FieldByName("DILEC");
        const Field stand = table.FieldByName("POROST");
        const Field group = table.FieldByName("SKUPINA");
        const Field number = table.FieldByName("PARCIS");
        const Field subdivision = table.FieldByName("PARPOD");
        for (table.First(); !table.Eof(); table.Next()) {
            const std::optional<int> compartmentNumber = CompartmentOf(compartment);
            if (!compartmentNumber) {
                unreadRows_.push_back(table.RecNo());
                continue;
            }
            // Rows of one group collect under one key, repeated parcels included.
            parcels_[{*compartmentNumber, Bare(subCompartment.AsString()), Bare(stand.AsString()),
                      Bare(group.AsString())}]
                .push_back({number.AsString().trimmed(), subdivision.AsString().trimmed()});
        }
    } catch (const Error& error) {
        throw Error("Tabulku parcel " + path + " nelze použít: " + error.Text());
    }
    // Sorted once all rows are in; parcels that compare equal keep their table order.
    for (auto& [key, list] : parcels_)
        std::ranges::stable_sort(list, ParcelBefore);
}

std::vector<Parcel> ParcelTable::Of(int compartment, const QString& subCompartment, const QString& stand,
                                    const QString& group) const
{
    const auto found = parcels_.find({compartment, Bare(subCompartment), Bare(stand), Bare(group)});
    // An unknown group gives an empty list. The caller gets a copy, which it may empty as
    // WriteGroup does.
    return found == parcels_.end() ? std::vector<Parcel>{} : found->second;
}

} // namespace kib
