#pragma once

#include <QByteArrayList>

#include <random>

namespace kib::fuzz {

/// Makes damaged files of sound ones. The same seeds and number give the same files.
class Mutator {
public:
    Mutator(QByteArrayList seeds, unsigned number) : seeds_(std::move(seeds)), random_(number) {}

    /// One of the seeds, with a few changes.
    QByteArray Next();

private:
    void Change(QByteArray& bytes);
    void ReplaceNumber(QByteArray& bytes, qsizetype from);
    qsizetype Below(qsizetype limit) { return qsizetype(random_() % limit); }
    const QByteArray& AnyOf(const QByteArrayList& list) { return list[Below(list.size())]; }

    QByteArrayList seeds_;
    std::mt19937 random_;
};

} // namespace kib::fuzz
