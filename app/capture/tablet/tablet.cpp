/*
 * Turns the bytes that a serial port receives into position and button reports for a handler.
 * Activation reads the configuration, opens the port and then schedules the start-up strings, in
 * that order. A received cluster goes through Collect, which cuts it into words, then through a
 * decoder chosen by the configured format, and last through Report, which holds back small
 * movements. The last accepted word and the last report passed on outlive the cluster, so both
 * comparisons reach across cluster borders.
 */
#include "app/capture/tablet/tablet.h"

#include "kernel/reflection/publisher.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "platform/core/scoped_value.h"
#include "platform/core/text_file.h"

#include <QFile>
#include <QTimer>

namespace kib {

KIB_PUBLISH(TTablet, "d_Tablet")
{
    p.Field("ConfigFile", &Self::FConfigFile);
    p.Property("MoveTolerance", &Self::GetMoveTolerance, &Self::SetMoveTolerance);
}

void TTablet::SetActive(bool active)
{
    if (!active)
        return Inherited::SetActive(false);
    FTextWord.clear();
    FBinaryWord.clear();
    SetMoveTolerance(FMoveTolerance);
    // The file supplies the port name, rate and framing, so it is read before the inherited call
    // opens the port; when it fails, that call is not made.
    if (!ReadConfigFile())
        return;
    Inherited::SetActive(true);
    SendInitString();
}

bool TTablet::ReadConfigFile()
{
    if (!QFile::exists(FConfigFile)) {
        ShowMessage("konfigurační soubor tabletu není: " + FConfigFile);
        return false;
    }
    QStringList lines;
    try {
        lines = ReadLines(FConfigFile);
    } catch (const FileError& error) {
        ShowError(error.Text());
        return false;
    }
    auto parsed = ParseTabletConfig(lines);
    if (const QString* reason = std::get_if<QString>(&parsed)) {
        ShowError(*reason + "\n" + FConfigFile);
        return false;
    }
    FConfig = std::get<TabletConfig>(std::move(parsed));
    // An active port keeps its name when the file is read again, while the rate and framing
    // setters below still run.
    if (!GetActive())
        FCommPort = FConfig.KanalStr;
    SetBaudRate(quint32(std::max(FConfig.BaudRate, 0)));
    if (FConfig.Parity == 'E')
        SetParityType(2);
    else if (FConfig.Parity == 'O')
        SetParityType(1);
    SetDataBits(quint8(FConfig.DataBits));
    if (FConfig.StopBits == 1)
        SetStopBits(0);
    else if (FConfig.StopBits == 2)
        SetStopBits(2);
    return true;
}

/// Each part between ";" after a pause of 100 ms.
void TTablet::SendInitString()
{
    int delay = 0;
    const Ref<TTablet> alive = this;
    for (const QString& part : FConfig.InitStr.split(';')) {
        QString text = part;
        while (!text.isEmpty() && (text.front().isSpace() || text.front().isNull()))
            text.remove(0, 1);
        while (!text.isEmpty() && (text.back().isSpace() || text.back().isNull()))
            text.chop(1);
        if (text.isEmpty())
            continue;
        // Empty parts add no delay: "A;;B" sends A after 100 ms and B after 200 ms. The port is
        // tested again when each timer fires, since it may have been closed in the meantime.
        delay += 100;
        QTimer::singleShot(delay, [alive, text] {
            if (alive && alive->GetActive())
                alive->SendString(text);
        });
    }
}

void TTablet::OnDataReceived()
{
    if (FProcessing) {
        FTextWord.clear();
        FBinaryWord.clear();
        return;
    }
    const auto cluster = ReadNextCluster();
    if (!cluster || cluster->GetCCError() != 0)
        return;
    const ScopedValue processing(FProcessing, true);
    Collect(cluster->GetData());
}

void TTablet::Collect(const QByteArray& bytes)
{
    if (FConfig.BinarniFormat) {
        FBinaryWord.clear();
        bool started = false;
        for (const char c : bytes) {
            // A byte with a marking bit starts a word and thereby ends the one before. With mask
            // 64, the hex bytes 41 02 03 42 give the word 41 02 03 once 42 is seen. Unlike text,
            // binary words are not carried into the next cluster.
            if (quint8(c) & FConfig.OdlisovaciBit) {
                if (started && FBinaryWord != FOldWord) {
                    FOldWord = FBinaryWord;
                    Report(DecodeBinaryWord(FConfig, FBinaryWord));
                }
                FBinaryWord = QByteArray(1, c);
                started = true;
            } else if (started) {
                FBinaryWord += c;
            }
        }
        FBinaryWord.clear();
        return;
    }
    // Separators at the start of a cluster do not end a word carried over from the one before.
    qsizetype start = 0;
    while (start < bytes.size() && (bytes[start] == '\r' || bytes[start] == '\n'))
        ++start;
    for (const char c : QByteArrayView(bytes).sliced(start)) {
        if (c != '\r' && c != '\n') {
            FTextWord += c;
            continue;
        }
        if (FTextWord.isEmpty())
            continue;
        // A word of the wrong length is dropped without becoming the old word, so a damaged word
        // between two equal ones does not make the second count as new.
        if (FTextWord.size() == FConfig.DelkaVystupnihoRetezce && FTextWord != FOldWord) {
            FOldWord = FTextWord;
            Report(DecodeTextWord(FConfig, FTextWord));
        }
        FTextWord.clear();
    }
}

void TTablet::Report(const std::optional<TabletReport>& report)
{
    if (!report)
        return;
    const bool buttonChanged = report->Button != FOldButton;
    if (std::abs(report->X - FOldX) <= FMoveTolerance && std::abs(report->Y - FOldY) <= FMoveTolerance &&
        !buttonChanged)
        return;
    // The reference moves only with a report that passes, so slow drift adds up: with tolerance 5
    // and the button unchanged, X going 0, 3, 6 is passed on at 6.
    FOldX = report->X;
    FOldY = report->Y;
    FOldButton = report->Button;
    if (FAction)
        FAction(report->X, report->Y, report->Button, buttonChanged);
}

} // namespace kib
