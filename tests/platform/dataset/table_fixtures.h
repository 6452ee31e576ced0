#pragma once

#include "platform/dataset/dataset.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace kib::test {

/// Posts rows whose values are in the order of the table's columns.
inline void AppendRows(Dataset& table, const std::vector<std::vector<FieldValue>>& rows)
{
    for (const auto& row : rows) {
        table.Append();
        for (int column = 0; column < int(row.size()); ++column)
            table.FieldAt(column).SetValue(row[column]);
        table.Post();
    }
}

/// One column of all rows in sight, joined by blanks.
inline QString Column(Dataset& table, const QString& name)
{
    QStringList values;
    for (table.First(); !table.Eof(); table.Next())
        values.append(table[name].AsString());
    return values.join(u' ');
}

/// What a program killed after it made a lock file and before it wrote who holds it leaves: the lock of a table,
/// or of a folder's commit journal.
inline void LeaveEmptyLock(const QString& lockOf, const QDateTime& made = QDateTime::currentDateTime())
{
    QFile empty(lockOf + ".lock");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    ASSERT_TRUE(empty.setFileTime(made, QFileDevice::FileModificationTime));
}

/// A lock file that names its holder as `content` does: its process, program, computer, computer id and boot id,
/// one a line.
inline void LeaveLock(const QString& lockOf, const QByteArray& content)
{
    QFile lock(lockOf + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(content);
}

/// What a program of this computer that runs as `process` writes into a lock file that it has made: its process,
/// the name of its program, the computer, the computer's id and its start. A live holder stands apart from this test
/// program, whose own number in a lock that none of its locks holds is an earlier program's.
inline QByteArray LockOfProcessHere(qint64 process)
{
    const QString exe = QFileInfo(QString("/proc/%1/exe").arg(process)).symLinkTarget();
    return QByteArray::number(process) + '\n' + QFileInfo(exe).fileName().toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

/// The lock that a program on another computer holds, or left when it died there: no process of it can be
/// looked for from here.
inline void LeaveLockOfAnotherComputer(const QString& lockOf, const QByteArray& content = "4242\nKIB\nkancelar\n")
{
    LeaveLock(lockOf, content);
}

} // namespace kib::test
