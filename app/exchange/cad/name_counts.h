#pragma once

#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace kib {

/// Names with a count each, in the order first met: what a drawing's import passed over, by kind, so that the
/// protocol can tell it in one line.
class NameCounts {
public:
    void Add(const QString& name, qint64 times = 1)
    {
        const auto held = std::ranges::find(counts_, name, &Entry::first);
        if (held != counts_.end())
            held->second += times;
        else
            counts_.emplace_back(name, times);
    }

    void Add(const NameCounts& other)
    {
        for (const auto& [name, times] : other.counts_)
            Add(name, times);
    }

    bool Empty() const { return counts_.empty(); }

    /// "TEXT 3, POINT 1".
    QString Listed() const
    {
        QStringList listed;
        for (const auto& [name, times] : counts_)
            listed << name + " " + QString::number(times);
        return listed.join(", ");
    }

private:
    using Entry = std::pair<QString, qint64>;
    std::vector<Entry> counts_;
};

} // namespace kib
