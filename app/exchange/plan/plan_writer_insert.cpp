#include "app/exchange/plan/plan_writer.h"

#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"

#include <QFile>
#include <QStringDecoder>

// The two modes that copy a file line by line, recognising elements by the text of a line: the inventory
// blocks of an inventory file, and the line objects inserted into a finished exchange file.

namespace kib {

namespace {

QByteArray WithoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

int TExportLHCtoXML::GetElementAndID(const QString& line, QString& IDS, int& IDI) const
{
    IDS.clear();
    IDI = 0;
    const qsizetype open = line.indexOf(u'<');
    if (open < 0)
        return 0;
    const QStringView rest = QStringView(line).mid(open + 1);
    if (FSPI) {
        if (rest.size() > 1 && rest[0] == u'/' && (rest[1] == u'H' || rest[1] == u'I'))
            return line.contains(u"</HOS>") || line.contains(u"</IK>") ? 2 : 0;
        if (!rest.isEmpty() && (rest[0] == u'H' || rest[0] == u'I'))
            return line.contains(u"<HOS ") || line.contains(u"<IK ") ? 1 : 0;
        return 0;
    }
    return rest.startsWith(u"KLO") ? 4 : 0;
}

void TExportLHCtoXML::InsertSPI()
{
    const QString path = paths_.value("SPIXML");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportIncomplete("SPI XML " + path + " neexistuje");
        return Abandon();
    }
    SetProgress(0);
    SetMaxProgress(int(file.size() / 1024));
    SetProgressText("Insert SPI XML...");
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString IDS;
    int IDI = 0;
    bool inBlock = false;
    while (!file.atEnd()) {
        const QString line = utf8(WithoutLineEnd(file.readLine()));
        // Letters of another encoding would come out garbled: the file is refused whole.
        if (utf8.hasError()) {
            ReportIncomplete("SPI XML " + path + " není v kódování UTF-8");
            return Abandon();
        }
        SetProgress(int(file.pos() / 1024));
        const int kind = GetElementAndID(line, IDS, IDI);
        if (!inBlock && kind != 1)
            continue;
        WriteLnToXML(line);
        inBlock = !(inBlock && kind == 2);
    }
}

void TExportLHCtoXML::DoInsertKLO()
{
    const QString source = paths_.value("SourceFileName");
    const QString schema = ChangeFileExt(source, ".dtd");
    if (!FileExists(source)) {
        FError = 1;
        return ShowMessage("Zdroj " + source + "neexistuje!");
    }
    if (!FileExists(schema)) {
        FError = 1;
        return ShowMessage("DTD " + schema + "neexistuje!");
    }
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        FError = 1;
        return ShowMessage("Zdroj " + source + "neexistuje!");
    }
    GetDTD()->LoadFromFile(schema);
    GetDTD()->SaveToFile(ChangeFileExt(FFileName, ".dtd"));
    try {
        TXMLSaver::Start();
        const ProgressScope progress(*this, "KLO do XML", int(file.size() / 1024));
        SetProgressText("hledání KLO");
        QString IDS;
        int IDI = 0;
        bool inserted = false;
        while (!file.atEnd()) {
            // Every byte has a character, so the copy gives the source's own bytes back.
            const QString line = Decode(WithoutLineEnd(file.readLine()), CodePage::Windows1250);
            SetProgress(int(file.pos() / 1024));
            if (!inserted && GetElementAndID(line, IDS, IDI) == 4) {
                SetProgressText("Ukládání KLO");
                FLevel = 2;
                SaveLayers("KLO", FKLONames, &Self::SaveLineEntity);
                SetProgressText("Kartografie...");
                inserted = true;
            }
            WriteLnToXML(line);
            if (!inserted && FError > 0) {
                Abandon();
                return ShowMessage("Osudná chyba! Element DTD nebo co!");
            }
        }
        TXMLSaver::Finish();
    } catch (...) {
        Abandon();
        FError = 1;
        throw;
    }
}

} // namespace kib
