#pragma once

#include <QByteArrayList>
#include <QString>

#include <span>

namespace kib::fuzz {

/// A reader of files that come from outside.
struct Target {
    const char* name;
    /// Some readers choose the format by it.
    const char* extension;
    /// Sound files to start from. It also registers the classes that the reader needs.
    QByteArrayList (*seeds)();
    /// Reads the file and uses what it holds. It may refuse the file by throwing an Error, and nothing else.
    void (*read)(const QString& file);
    /// The protocol lines in which the reader only tells what it read, or what the driver's own stand-ins
    /// cannot give it (a regular expression that matches such a line whole); every other line is a complaint.
    const char* reports = nullptr;
};

std::span<const Target> Targets();

} // namespace kib::fuzz
