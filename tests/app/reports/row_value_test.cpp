#include "app/reports/statistics/row_value.h"

#include <QDate>

#include <gtest/gtest.h>

namespace kib {
namespace {

/// A value of a statistics row reads back as the QVariant that was put in: the same type and the same value,
/// whether it stays in place or goes to the heap.
TEST(RowValue, ReadsBackWhatWasPut)
{
    const QVariant cases[] = {
        QVariant(),
        QVariant(0),
        QVariant(-2147483647 - 1),
        QVariant(qlonglong(1) << 40),
        QVariant(2.5),
        QVariant(-0.0),
        QVariant(true),
        QVariant(false),
        QVariant(QString()),
        QVariant(QString("")),
        QVariant(QString("SM")),
        QVariant(QString("1234567")),  // the longest text kept in place
        QVariant(QString("12345678")), // the shortest on the heap
        QVariant(QString("Prořezávka a těžební výchova")),
        QVariant(QDate(2026, 12, 29)),
        QVariant(uint(7)),
    };
    for (const QVariant& value : cases) {
        SCOPED_TRACE(value.toString().toStdString() + " of " + (value.isValid() ? value.typeName() : "no type"));
        const RowValue held(value);
        const QVariant back = held.ToVariant();
        EXPECT_EQ(back.typeId(), value.typeId());
        EXPECT_EQ(back, value);
        if (value.typeId() == QMetaType::QString) {
            EXPECT_EQ(back.toString().isNull(), value.toString().isNull());
        }

        RowValue copied(held);
        RowValue moved(std::move(copied));
        RowValue assigned;
        assigned = moved;
        const RowValue& same = assigned;
        assigned = same;
        EXPECT_EQ(moved.ToVariant(), value);
        EXPECT_EQ(assigned.ToVariant(), value);
        EXPECT_FALSE(copied.ToVariant().isValid());
    }
}

TEST(RowValue, TakesANewValueOfAnotherKind)
{
    RowValue value(QVariant(QString("a text longer than seven letters")));
    value = QVariant(3);
    EXPECT_EQ(value.ToVariant(), QVariant(3));
    value = QVariant(QString("HS"));
    EXPECT_EQ(value.ToVariant(), QVariant(QString("HS")));
    value = QVariant();
    EXPECT_FALSE(value.ToVariant().isValid());
}

} // namespace
} // namespace kib
