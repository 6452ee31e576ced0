/*
 * Evaluates ten script lines against one watched element and shows the results beside them. Watch
 * and a double click on a cell both lead to Run, which goes through the rows from top to bottom.
 * An empty line, or having no element, gives an empty result.
 */
#include "scripteditor/browser/watch_form.h"

#include <QHeaderView>
#include <QPointer>

namespace kib {

namespace {

constexpr int kRows = 10;
enum Column { kLine, kResult };

} // namespace

TWatchForm::TWatchForm(QWidget* parent) : QTableWidget(kRows, 2, parent)
{
    setWindowFlag(Qt::Tool);
    setWindowTitle("WatchForm");
    resize(412, 240);
    setHorizontalHeaderLabels({"Property", "Value"});
    setColumnWidth(kLine, 200);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(AllEditTriggers);
    for (int row = 0; row < kRows; ++row) {
        setItem(row, kLine, new QTableWidgetItem);
        setItem(row, kResult, new QTableWidgetItem);
        item(row, kResult)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    connect(this, &QTableWidget::cellDoubleClicked, this, &TWatchForm::Run);
}

void TWatchForm::Watch(TElement* element)
{
    watched_ = element;
    Run();
}

void TWatchForm::Run()
{
    // Turns away a second run, such as one from a double click that arrives while a line lets
    // messages through.
    if (std::exchange(running_, true))
        return;
    // A line lets messages run, and so the user may close the window under it.
    const QPointer<TWatchForm> alive = this;
    for (int row = 0; row < kRows; ++row) {
        const QString result = Evaluate(item(row, kLine)->text());
        if (!alive)
            return;
        item(row, kResult)->setText(result);
    }
    running_ = false;
}

QString TWatchForm::Evaluate(const QString& line)
{
    // A local Ref, since C goes with the window: after DoIt no member may be read here, and the
    // Ref is null if the interpreter has been freed.
    const Ref<TCommandLine> interpreter = C.Get();
    if (line.isEmpty() || !watched_ || !interpreter)
        return {};
    interpreter->SetActiveElement(watched_);
    interpreter->Reset();
    interpreter->SetLine(line);
    interpreter->DoIt();
    return interpreter ? interpreter->GetResultLine() : QString();
}

} // namespace kib
