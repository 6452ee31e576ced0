// A window with one text field that is busy for a while at every Ctrl+V before it pastes, as a program on a
// loaded machine takes a key only when it comes to it: what a test does meanwhile, such as putting something
// else on the clipboard, happens before the paste asks for the clipboard. At its end it prints how many times
// it pasted.
//
// Usage: slow_field MILLISECONDS

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

class SlowField : public QLineEdit {
public:
    explicit SlowField(int busy) : busy_(busy)
    {
        setWindowTitle("slow_field");
        setGeometry(0, 0, 300, 40);
    }

    ~SlowField() override { std::printf("pasted %d\n", pastes_); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Paste)) {
            QThread::msleep(busy_);
            ++pastes_;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    int busy_;
    int pastes_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SlowField field(argc > 1 ? std::atoi(argv[1]) : 0);
    field.show();
    return QApplication::exec();
}
