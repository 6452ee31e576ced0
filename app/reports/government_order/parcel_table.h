#pragma once

#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

/// The parcels of stand groups, from a dBase table of parcel parts that the user picks (P0333.dbf). Its rows
/// are read once and kept by stand group.
namespace kib {

struct Parcel {
    QString number;
    QString subdivision;
    bool operator==(const Parcel&) const = default;
};

class ParcelTable {
public:
    /// Reads the file; raises an Error that names it unless it is a dBase table with the columns ODDELENI,
    /// DILEC, POROST, SKUPINA, PARCIS and PARPOD. A compartment is a whole number, also one written with zero
    /// decimals ("12.00", as a numeric column with decimals holds it).
    explicit ParcelTable(const QString& path);

    /// The parcels of a stand group ordered by number and subdivision; designations compare without blanks.
    std::vector<Parcel> Of(int compartment, const QString& subCompartment, const QString& stand,
                           const QString& group) const;

    /// The record numbers (from 1) of the rows whose ODDELENI names no compartment: their parcels go nowhere.
    const std::vector<int>& UnreadRows() const { return unreadRows_; }

private:
    using Key = std::tuple<int, QString, QString, QString>;
    std::map<Key, std::vector<Parcel>> parcels_;
    std::vector<int> unreadRows_;
};

} // namespace kib
