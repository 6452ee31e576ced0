#include "platform/widgets/controls.h"

#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>

namespace kib {

namespace {

class KeysEndHere : public QMenuBar {
protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        RememberOpenMenu();
        QMenuBar::keyPressEvent(event);
        event->accept();
    }

private:
    /// A change of the bar's menus while one of them is open makes Qt's bar forget which one is open, and an
    /// arrow would not open the next menu.
    void RememberOpenMenu()
    {
        // Brings the bar's places of its menus up to date, which is where the bar forgets.
        std::ignore = actionGeometry(nullptr);
        const QWidget* open = QApplication::activePopupWidget();
        if (activeAction() || !open)
            return;
        for (QAction* action : actions()) {
            if (action->menu() == open)
                return setActiveAction(action);
        }
    }
};

} // namespace

QMenuBar* KeyKeepingMenuBar()
{
    return new KeysEndHere;
}

QLabel* PlainLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QHBoxLayout* AcceptRejectRow(QDialog& dialog, const QString& acceptText, const char* acceptName,
                             const char* rejectName)
{
    auto* accept = new QPushButton(acceptText);
    accept->setObjectName(acceptName);
    accept->setDefault(true);
    auto* reject = new QPushButton("Storno");
    reject->setObjectName(rejectName);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(reject, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(accept);
    row->addWidget(reject);
    return row;
}

QWidget* FolderRow(QLineEdit* field)
{
    auto* button = new QToolButton;
    button->setText("...");
    QObject::connect(button, &QToolButton::clicked, field, [field] {
        const QString start = DirectoryExists(field->text()) ? field->text() : QString();
        if (const auto folder = ChooseFolder("Výběr složky", start))
            field->setText(*folder);
    });

    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins({});
    row->addWidget(field, 1);
    row->addWidget(button);
    return box;
}

void CopiesAsBox(QWidget& box, const QStringList& buttons, std::function<QString()> text)
{
    QStringList captions;
    for (const QString& caption : buttons)
        captions.append(QString(caption).remove('&'));
    const auto copy = [&box, text = std::move(text), shown = captions.join("   ")] {
        const QString rule(27, '-');
        QApplication::clipboard()->setText(
            QStringList{rule, box.windowTitle(), rule, text(), rule, shown, rule, QString()}.join('\n'));
    };
    QObject::connect(new QShortcut(QKeySequence::Copy, &box), &QShortcut::activated, &box, copy);
}

QStringList DroppedFiles(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

namespace {

bool IsLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

/// Where the line ends that stand right before `end` begin.
qsizetype BeforeLineEnds(const QString& text, qsizetype end)
{
    while (end > 0 && IsLineEnd(text[end - 1]))
        --end;
    return end;
}

} // namespace

QString AsOneLine(const QString& text)
{
    const qsizetype end = BeforeLineEnds(text, text.size());
    QString line;
    line.reserve(end);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n')
            continue;
        if (IsLineEnd(c) || c == u'\t')
            line.append(u' ');
        else if (c.category() != QChar::Other_Control)
            line.append(c);
    }
    return line;
}

namespace {

class OneLineFields : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* field = event->type() == QEvent::Polish ? qobject_cast<QLineEdit*>(watched) : nullptr;
        if (field && !field->property(kWatched).toBool()) {
            field->setProperty(kWatched, true);
            // Typing gives no such text, so only a paste or a drop is changed. Changed as an edit, so that
            // whoever takes the field's edits (a grid's cell) takes the line; the field's text, which one of
            // them may have put back, is what counts.
            connect(field, &QLineEdit::textEdited, field, [field] {
                QString text = field->text();
                // The cursor stands after what was pasted or dropped: the line end of a spreadsheet's cell
                // goes there too, not only at the end of the field, where a paste into the middle would have
                // it become a blank within the value.
                const qsizetype cursor = field->cursorPosition();
                const qsizetype pastedEnd = BeforeLineEnds(text, cursor);
                text.remove(pastedEnd, cursor - pastedEnd);
                const QString line = AsOneLine(text);
                if (line == field->text())
                    return;
                const qsizetype fromEnd = field->text().size() - cursor;
                field->selectAll();
                field->insert(line);
                field->setCursorPosition(int(std::clamp<qsizetype>(line.size() - fromEnd, 0, line.size())));
            });
        }
        return false;
    }

private:
    static constexpr const char* kWatched = "kib_one_line";
};

} // namespace

void KeepFieldsOnOneLine()
{
    qApp->installEventFilter(new OneLineFields(qApp));
}

bool TakeFilesAsCopy(QDropEvent& event)
{
    const bool taken =
        event.possibleActions().testFlag(Qt::CopyAction) && !DroppedFiles(*event.mimeData()).isEmpty();
    if (taken)
        event.setDropAction(Qt::CopyAction);
    event.setAccepted(taken);
    return taken;
}

void CommitOpenEditor(QAbstractItemView& view)
{
    // The view's slot is protected, and the delegate would commit only when the focus leaves the editor.
    if (QWidget* editor = view.indexWidget(view.currentIndex()))
        QMetaObject::invokeMethod(&view, "commitData", Q_ARG(QWidget*, editor));
}

} // namespace kib
