// Drags what a file manager, a browser or a mail program would drag: the addresses of its arguments, as they
// stand (so "file:///tmp/L%C3%A9s%20a.zrn" stays percent-encoded), from a small window at the top left of
// the screen. A press of the mouse there starts the drag, which ends where the button is released; the
// program then prints what the target did ("copy", "move", "link" or "ignore") and ends a while later. With
// --move, a move is proposed, as a file manager proposes it for a drag within one disk; it removes a file
// that the target says it has moved.
//
// Usage: drag_files [--move] URL...

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <string_view>

namespace {

class DragSource : public QWidget {
public:
    DragSource(QList<QUrl> urls, bool move) : urls_(std::move(urls)), move_(move)
    {
        setWindowTitle("drag_files");
        setGeometry(0, 0, 60, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(urls_);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                                               move_ ? Qt::MoveAction : Qt::CopyAction);
        const char* said = done == Qt::CopyAction   ? "copy"
                           : done == Qt::MoveAction ? "move"
                           : done == Qt::LinkAction ? "link"
                                                    : "ignore";
        std::printf("%s\n", said);
        std::fflush(stdout);
        // The target may ask for the addresses after the drag has ended, as it takes the drop.
        QTimer::singleShot(3000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> urls_;
    bool move_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const bool move = argc > 1 && argv[1] == std::string_view("--move");
    QList<QUrl> urls;
    for (int i = move ? 2 : 1; i < argc; ++i)
        urls.append(QUrl::fromEncoded(argv[i], QUrl::StrictMode));
    DragSource source(urls, move);
    source.show();
    return QApplication::exec();
}
