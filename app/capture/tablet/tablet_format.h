#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

/// How a digitizer tablet reports, as its configuration file (*.tot, *.cfg) says.
namespace kib {

struct TFiltrByte {
    quint8 Filtr = 0;
    /// 1-based; 0 for none.
    quint8 CBytu = 0;
};

struct TBinarniSouradnice {
    quint8 PrvniX = 0;
    quint8 PrvniY = 0;
    quint8 PocetBytuSour = 0;
    quint8 PocetBituSour = 0;
    bool NizsiPakVyssi = false;
    quint8 Filtr1BytuSouradnice = 0;
    quint8 FiltrPBytuSouradnice = 0;
    TFiltrByte ZnamenkoX;
    TFiltrByte ZnamenkoY;
    bool Zaporne1 = true;
};

struct TabletButton {
    QChar ZnakTl;
    QString OznaceniTl;
};

struct TabletConfig {
    QString KanalStr;
    int BaudRate = 0;
    /// 'E' even, 'O' odd, else unchanged.
    QChar Parity;
    int DataBits = 0;
    int StopBits = 0;
    QString InitStr;
    QString FormatStr;
    QString PromptStr;
    bool BinarniFormat = false;
    int Xprvni = 0, Xza = 0, Yprvni = 0, Yza = 0, Bprvni = 0, Bza = 0;
    bool JednoZnakoveTlacitko = false;
    int DelkaVystupnihoRetezce = 0;
    quint8 OdlisovaciBit = 64;
    quint8 ProximityBit = 0;
    TFiltrByte FiltrTlacitek;
    TBinarniSouradnice BinarniSouradnice;
    std::vector<TabletButton> Buttons;
};

struct TabletReport {
    double X = 0;
    double Y = 0;
    int Button = 0;
};

/// "!" is escape, "#" and three digits the character of that code, "\" a carriage return. A "#" without
/// three digits makes the whole text empty.
QString DecodeTabletString(const QString& text);

/// Refuses (with a Czech reason) a file of fewer than eight lines, a template without its X, Y or B field,
/// and a binary format whose button mask is 0 or whose fields lie beyond the word.
std::variant<TabletConfig, QString> ParseTabletConfig(const QStringList& lines);

/// Nothing for a word that the format cannot read.
std::optional<TabletReport> DecodeTextWord(const TabletConfig& config, const QByteArray& word);
std::optional<TabletReport> DecodeBinaryWord(const TabletConfig& config, const QByteArray& word);

} // namespace kib
