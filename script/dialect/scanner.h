#pragma once

#include "kernel/tool.h"

#include <QElapsedTimer>

/// Cuts the source of the compiled dialect into words, one line at a time.
namespace kib {

/// The kind of a word. The first thirty-two are the reserved words, compared blind to case.
enum KeyType {
    kw_PROGRAM, kw_FUNCTION, kw_PROCEDURE, kw_BEGIN, kw_IF, kw_CASE, kw_WHILE, kw_REPEAT, kw_FOR, kw_TRY,
    kw_END, kw_THEN, kw_ELSE, kw_OF, kw_DO, kw_TO, kw_DOWNTO, kw_UNTIL, kw_OR, kw_VAR, kw_AND, kw_NOT,
    kw_MOD, kw_DIV, kw_NIL, kw_INTEGER, kw_FLOAT, kw_CHAR, kw_BOOLEAN, kw_TRUE, kw_FALSE, kw_STRING,
    kw_tecka, kw_carka, kw_strednik, kw_rovno, kw_plus, kw_minus, kw_krat, kw_deleno, kw_bracket,
    kw_bracket2, kw_zavorka, kw_zavorka2, kw_dvojtecka, kw_mensi, kw_vetsi, kw_uvozovka, kw_apostrof,
    kw_mensirovno, kw_vetsirovno, kw_ruzne, kw_assign, kw_ElementDivider, kw_OwnerDivider,
    kw_ElementByNumber, kw_OwnerByNumber, kw_mezera, kw_slovo, kw_cislo, kw_celecislo, kw_retezec, kw_eof,
};

/// Whether the kind is one of the reserved words.
constexpr bool IsReservedWord(KeyType kind)
{
    return kind <= kw_STRING;
}

/// The scanner. Spaces and the three kinds of comment lie between words; a tab is a syntax error. The
/// directives {$ELEMENTDIVIDER x} and {$OWNERDIVIDER x} change the dividers of element paths, which are made
/// of the characters ! # $ % & ? @ \ ^ | ~. One word can be pushed back.
///
/// Every failure is a TCompilerError with the zero-based line and a one-based position.
class TPreCompiler : public TTool {
    KIB_CLASS(TPreCompiler, TTool)

public:
    void Create() override;

    /// Copies the lines and puts the scanner at the start.
    void SetSource(const QStringList& lines);
    const QStringList& Source() const { return FSource; }

    const QString& ElementDivider() const { return FElementDivider; }
    const QString& OwnerDivider() const { return FOwnerDivider; }
    void SetElementDivider(const QString& divider);
    void SetOwnerDivider(const QString& divider);

    /// The next word, or the held one again.
    KeyType GiveNextWord(QString& res);
    /// The same, leaving the word's text where it stands in the source (LastWord). A long source is millions
    /// of words, most of which the compiler needs only the kind of.
    KeyType NextWord();
    /// The text of the word read last, held or not; empty at the end of the source. It lies in the source,
    /// and stays valid as long as that does.
    QStringView LastWord() const { return FOldRes; }
    void Hold() { FHold = true; }
    void CancelHold() { FHold = false; }
    /// The character right after the last word, or the zero character at the end of the line.
    QChar StopLetter() const;
    void NewLine();

    /// Zero-based line and one-based position of the next character.
    int Line() const { return FLine; }
    int Pos() const { return FPos; }
    void SetLine(int line);
    /// Where the last word read begins.
    int RealLine() const { return FRealLine; }
    int RealPos() const { return FRealPos; }
    int Lines() const { return static_cast<int>(FSource.size()); }

    /// A place to come back to, for the compiler's look-ahead beyond one word.
    struct Mark {
        int line;
        int pos;
    };
    /// Before a held word, its start.
    Mark Here() const { return FHold ? Mark{FRealLine, FRealPos} : Mark{FLine, FPos}; }
    void Restore(Mark mark);

private:
    [[noreturn]] void Fail(int number, int position, const QString& toAdd = {}) const;
    /// Read for every character of the source, so with one test of the bounds.
    QChar At(int position) const
    {
        return size_t(position - 1) < size_t(FStr.size()) ? FStr.data()[position - 1] : QChar();
    }
    bool StandsAt(int position, const QString& text) const;
    /// Skips spaces and comments; false at the end of the source.
    bool Skip();
    /// From behind "{": a directive or a plain comment.
    void SkipBrace();
    /// Moves past the text, across lines; false when the source ends first.
    bool SkipPast(const QString& end);
    /// From the word's first character on; the word ends where Pos stands after it.
    KeyType ReadWord();
    KeyType ReadSymbol();
    void SetDivider(QString& divider, const QString& other, const QString& text);
    /// Now and then, by the words read.
    void ShowProgress()
    {
        if (++FWordsSinceClock >= kWordsPerClock)
            ShowProgressNow();
    }
    void ShowProgressNow();

    QStringList FSource;
    /// The current line, in FSource.
    QStringView FStr;
    int FLine = 0;
    int FPos = 1;
    int FRealLine = 0;
    int FRealPos = 1;
    bool FHold = false;
    /// The text of the last word read, in the source.
    QStringView FOldRes;
    KeyType FOldKey = kw_eof;
    QString FStarts;
    QString FElementDivider;
    QString FOwnerDivider;
    QElapsedTimer FProgressTimer;
    static constexpr int kWordsPerClock = 64;
    int FWordsSinceClock = 0;
};

} // namespace kib
