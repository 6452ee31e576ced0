#pragma once

#include <QString>
#include <QStringList>

/// Readers of line-oriented definition files. They never throw: ask SouborOK, then call DejRadek until it
/// answers the last line, which further calls repeat.
namespace kib {

/// What TCteniParametru found on a line. An empty line or a comment is neither parameter nor header.
struct ParameterLine {
    bool JeToParametr = false;
    /// A section header; its upper-cased name is in HodnotaParametru.
    bool JeToInfo = false;
    bool PosledniRadek = false;
    /// Upper-cased.
    QString NazevParametru;
    QString HodnotaParametru;
};

/// Reads a file of "[SECTION]" and "NAME=VALUE" lines, with comments after ';'.
class TCteniParametru {
public:
    explicit TCteniParametru(const QString& fileName);
    virtual ~TCteniParametru() = default;

    /// Whether the file could be read and is not empty.
    bool SouborOK() const { return !lines_.isEmpty(); }
    /// One more than the number of the line last answered.
    int CisloRadku() const { return lineNumber_; }
    /// The line that DejRadek will answer next.
    QString Radek() const;

    ParameterLine DejRadek();

    /// The value or section name of the last line, which the typed readers convert.
    const QString& Hodnota() const { return value_; }
    int DejLongIntParametr();
    double DejExtendedParametr();
    double DejRealParametr();
    /// Whether the value begins with 1, A, J, T or Y.
    bool DejBooleanParametr() const;
    /// Whether the last number could not be read.
    bool BylaChybaParametru() const { return failed_; }

private:
    QStringList lines_;
    int lineNumber_ = 0;
    QString value_;
    bool failed_;
};

/// What TCtiDefInfa found on a line.
struct DefinitionLine {
    /// A header, "[FUNCTION content]".
    bool JeToInfo = false;
    bool PosledniRadek = false;
    /// Empty for a comment.
    QString Obsah;
};

/// Reads a file of 16-bit characters that holds headers and free lines. Only CR ends a line.
class TCtiDefInfa {
public:
    explicit TCtiDefInfa(const QString& fileName);

    bool SouborOK() const { return !text_.isEmpty(); }
    /// The upper-cased first word of the last header.
    const QString& Funkce() const { return function_; }
    /// The line that DejRadek will answer next.
    const QString& Radek() const { return line_; }

    /// Where NactiRadek will read, in characters from the start of the file.
    qsizetype Pozice() const { return position_; }
    void NastavPozici(qsizetype position);
    /// Reads the line at the position into Radek.
    void NactiRadek();

    DefinitionLine DejRadek();

private:
    QString text_;
    qsizetype position_ = 0;
    QString line_;
    QString function_;
};

} // namespace kib
