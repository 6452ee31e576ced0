#pragma once

#include <QStringList>

namespace kib {

class TEntity;
class TMainTool;

/// The file "KIByymmdd.log" under the root folder: when the program ran, and what each project gained in
/// its layers. Nothing happens while the option LOG is off. An entry that cannot be written is lost; the
/// first such loss is told.
class DayLog {
public:
    explicit DayLog(TMainTool& tool) : tool_(tool) {}

    void LogStart() const;
    /// The changes of the current project since CreateStat.
    void LogProject(bool unasked = false) const;
    /// At an end that asks nobody (a signal, the session's end, the window system gone) a loss is told on the
    /// standard error, as the rest of that end is, and no box waits there for a person.
    void LogEnd(bool unasked = false) const;

    /// Counts the layers as they are now, into the object model's element "STAT".
    void CreateStat() const;

private:
    bool IsOn() const;
    const TEntity* Layers() const;
    QStringList LayerChanges() const;
    void Append(const QStringList& lines, bool unasked = false) const;

    TMainTool& tool_;
    mutable bool toldUnwritten_ = false;
};

} // namespace kib
