#pragma once

#include "script/command_line.h"

#include <QTableWidget>

namespace kib {

/// A window of script lines, each with what it gives for the watched element.
class TWatchForm : public QTableWidget {
public:
    explicit TWatchForm(QWidget* parent = nullptr);

    /// Makes the element the one that the lines start from, and runs them.
    void Watch(TElement* element);
    void Run();

private:
    QString Evaluate(const QString& line);

    Owned<TCommandLine> C = New<TCommandLine>();
    Ref<TElement> watched_ = World();
    bool running_ = false;
};

} // namespace kib
