/*
 * Builds a window of trial buttons from a table that pairs captions with functions, and runs the
 * chosen function through RunUserAction. Most trials take their input from Edit1 and append the
 * result to Memo1, while Round reads and writes Edit2. Others work without the fields: a counting
 * loop, a generated worksheet written to disk, and a second window requested from a worker thread.
 * The window deletes itself on closing, so it has to be created with new.
 */
#include "app/scripttools/windows/test_form.h"

#include "app/exchange/xml/xml_tool.h"
#include "draw/geometry/palette.h"
#include "kernel/class_registry.h"
#include "kernel/technology.h"
#include "kernel/text/string_utils.h"
#include "platform/core/numbers.h"
#include "platform/core/process.h"
#include "platform/core/prompt.h"
#include "platform/core/pump.h"
#include "platform/core/safe_file.h"
#include "scripteditor/user_action.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

namespace kib {

namespace {

void CountInStatusLine()
{
    // Pump runs on each pass, the status text changes on every thousandth: 1000, 2000 and so on to
    // 100000, a hundred times in all.
    for (int i = 1; i <= 100'001; ++i) {
        if (i % 1000 == 0 && MainTool())
            MainTool()->SetPropertyLongIntByName("Text", i);
        Pump();
    }
    ShowMessage("Hotovo");
}

void ShowHelpTopic(const QString& topic)
{
    // The help tool is looked up by its class name; if none can be created, the button does
    // nothing.
    if (const Owned<TTool> help = OwnedAs<TTool>(CreateElementByName("THTMLHelp"))) {
        help->SetPropertyStringByName("FileName",
                                      R"(C:\docbook\Guide\tdg-en-2.0.9.chm::/htmlhelp/)" + topic + ".html");
        help->DoIt();
    }
}

// Has to run on the main thread, as it makes a widget; StartThread sees to that.
void SelfCreate()
{
    auto* form = new TForm1;
    form->setWindowTitle("jsem to já");
    form->move(20, 20);
    form->show();
    ShowMessage("je videt");
    // Closing deletes the form, so it must not be used after this call.
    form->close();
}

QString MillisecondsOfLookups(const std::function<TColor(int)>& lookUp)
{
    // A default-constructed generator starts from a fixed seed, so both palettes are timed with
    // the same sequence of indexes, 0 to 14.
    QRandomGenerator random;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i <= 1'000'000; ++i)
        lookUp(random.bounded(15));
    return QString::number(timer.elapsed());
}

} // namespace

QByteArray TestSheet()
{
    constexpr quint16 kBof = 0x0809, kLabel = 0x0204, kEof = 0x000A, kWorksheet = 0x0010;
    QByteArray sheet;
    QDataStream stream(&sheet, QIODevice::WriteOnly);
    // QDataStream writes big-endian unless told otherwise.
    stream.setByteOrder(QDataStream::LittleEndian);
    // Writes one record: type, length in bytes, 16-bit words, then the text. The length counts 2
    // for each word plus the text, so the label "Cell: 7,3" has 4 words and 9 characters and gives
    // 17.
    const auto record = [&](quint16 type, std::initializer_list<qsizetype> words,
                            const QByteArray& text = {}) {
        stream << type << quint16(2 * words.size() + text.size());
        for (const qsizetype word : words)
            stream << quint16(word);
        // Streaming the QByteArray with the operator would put a length of its own in front of the
        // text.
        stream.writeRawData(text.constData(), text.size());
    };
    record(kBof, {0, kWorksheet, 0, 0});
    for (int column = 0; column < 100; ++column) {
        for (int row = 0; row < 100; ++row) {
            const QByteArray text = QString("Cell: %1,%2").arg(column).arg(row).toLatin1();
            // The record takes the row before the column, the text names the column first.
            record(kLabel, {row, column, 0, text.size()}, text);
        }
    }
    record(kEof, {});
    return sheet;
}

TForm1::TForm1()
{
    setWindowTitle("Form1");
    setAttribute(Qt::WA_DeleteOnClose);
    // Bounds the second argument that Round passes to Simple_RoundTo.
    SpinEdit1->setRange(-5, 0);
    const std::pair<const char*, std::function<void()>> trials[] = {
        {"test cyklu", CountInStatusLine},
        {"XML str", [this] { AddLine(New<TXMLTool>()->XMLToStr(Edit1->text())); }},
        {"str XML", [this] { AddLine(New<TXMLTool>()->StrToXML(Edit1->text())); }},
        {"round", [this] { Round(); }},
        {"RIM", [this] { AddLine(QString::number(RomeToInteger(Edit1->text()))); }},
        {"RIM <", [this] { AddLine(IntegerToRome(StrToIntDef(Edit1->text(), 0))); }},
        {"comp", [this] { AddLine(ComputerName().isEmpty() ? "Hyba!" : ComputerName()); }},
        {"?", [this] { ShowHelpTopic(Edit1->text()); }},
        {"pal test", [this] { TimePalettes(); }},
        {"text XLS", [] { WriteFileSafely(R"(c:\dokumenty\e_test.xls)", TestSheet()); }},
        {"Button4", [this] { StartThread(); }}};

    auto* buttons = new QVBoxLayout;
    for (const auto& trial : trials) {
        auto* button = new QPushButton(trial.first);
        // The function is copied into the connection, because the table is gone when the
        // constructor returns.
        connect(button, &QPushButton::clicked, [run = trial.second] { RunUserAction(run); });
        buttons->addWidget(button);
    }
    auto* fields = new QVBoxLayout;
    for (auto* field : std::initializer_list<QWidget*>{Edit1, Edit2, SpinEdit1, Memo1})
        fields->addWidget(field);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(fields, 1);
}

// The event stays accepted, so the window closes and is deleted once the message has been
// answered.
void TForm1::closeEvent(QCloseEvent*)
{
    ShowMessage("Destroj");
}

void TForm1::Round()
{
    Edit2->setText(FloatToStr(Simple_RoundTo(StrToFloat(Edit2->text()), SpinEdit1->value())));
}

void TForm1::TimePalettes()
{
    const Owned<TColorPalette> palette = New<TColorPalette>();
    // Adds 101 colours before the timing starts, more than the 15 indexes that are looked up.
    for (TColor color = 0; color <= 1000; color += 10)
        palette->SetNextColor(color);
    AddLine(MillisecondsOfLookups(DejBarvicku) + " Default");
    AddLine(MillisecondsOfLookups([&](int index) { return palette->GetColor(index); }) + " Dynamic");
    AddLine(" ");
}

void TForm1::StartThread()
{
    // The worker waits until SelfCreate has finished on the main thread. Such a blocking call from
    // the main thread itself would deadlock, hence the separate thread.
    QThread* thread =
        QThread::create([] { QMetaObject::invokeMethod(qApp, SelfCreate, Qt::BlockingQueuedConnection); });
    // Nobody keeps the thread object, so it deletes itself when it has finished.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

} // namespace kib
