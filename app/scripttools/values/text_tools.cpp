// Script tools for texts.

#include "app/scripttools/tool_library.h"

#include "kernel/text/czech_letters.h"
#include "kernel/values/list_elements.h"
#include "platform/core/code_page.h"

#include <QCryptographicHash>

namespace kib::scripttools {
namespace {

// Letter case is ignored in the search: replacing "a" by "x" in "Aa" gives "xx". An empty pattern
// must be kept from Qt, which would insert the replacement around every character.
QString Replaced(QString text, const QString& pattern, const QString& replacement)
{
    return pattern.isEmpty() ? text : text.replace(pattern, replacement, Qt::CaseInsensitive);
}

// Other stands for a name that is not recognised. Iso8859_2 and Plain can be written but not read,
// so they serve as a target and not as a source.
enum class TextCoding { Other, Windows1250, Dos852, Iso8859_2, Utf8, Plain };

TextCoding CodingNamed(const QString& name)
{
    using enum TextCoding;
    // The first three characters decide, so "windows-1250" and "win" are the same, and "latin2" is
    // found under "lat". The keys are in lower case, and the caller has to bring the name to lower
    // case before the lookup.
    static const QHash<QString, TextCoding> kByPrefix = {
        {"win", Windows1250}, {"125", Windows1250}, {"lat", Dos852}, {"852", Dos852},
        {"885", Iso8859_2},   {"utf", Utf8},        {"ibm", Plain},  {"ans", Plain}};
    return kByPrefix.value(name.left(3), Other);
}

/// A text "in" a coding is the one that gives that coding's bytes when it is written as Windows-1250.
std::optional<QString> ReadCoded(const QString& text, TextCoding coding)
{
    switch (coding) {
    case TextCoding::Windows1250:
        return text;
    case TextCoding::Dos852:
        return FromWindows1250(cp852ToWin(ToWindows1250(text)));
    case TextCoding::Utf8:
        // The letter é is the two bytes C3 A9 in UTF-8, which a script holds as the two
        // Windows-1250 characters "Ă©". Writing these back as bytes and decoding them gives é.
        return QString::fromUtf8(ToWindows1250(text));
    default:
        return std::nullopt;
    }
}

// The way back from ReadCoded, from readable text to the text that carries the coding's bytes. It
// knows two codings more, and answers nothing for Other, which leaves it to the caller what to
// keep.
std::optional<QString> WriteCoded(const QString& text, TextCoding coding)
{
    switch (coding) {
    case TextCoding::Windows1250:
        return text;
    case TextCoding::Dos852:
        return FromWindows1250(WinTo852(ToWindows1250(text)));
    case TextCoding::Iso8859_2:
        return FromWindows1250(WinTo_8859_2(ToWindows1250(text)));
    case TextCoding::Plain:
        return FromWindows1250(WinToIBM(ToWindows1250(text)));
    case TextCoding::Utf8:
        return WinTo_UTF8(text);
    default:
        return std::nullopt;
    }
}

/// A string variable as the input is put in front, and receives the result.
class TCat : public TResultTool {
    KIB_CLASS(TCat, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "NextString"; }
    void DoIt() override
    {
        auto* variable = As<TStringElement>(GetInput());
        // The append changes the variable itself, and the result is a copy of the whole. With "x"
        // in the variable and the arguments "a" and "b", both hold "xab"; without a variable the
        // result is "ab".
        FResult = variable ? variable->FValue.append(gathered_) : gathered_;
    }

private:
    QString gathered_;
};

KIB_PUBLISH(TCat, "t_RynPro1")
{
    // A command rather than a field, because the same name is given for every argument: a field
    // would keep the last text, while this adds each one in the order it comes.
    p.Command("NextString", [](Self& tool, const QString& text) { tool.gathered_ += text; });
}

class TStringToInteger : public TResultTool {
    KIB_CLASS(TStringToInteger, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "aString"; }
    void DoIt() override
    {
        const auto* variable = As<TStringElement>(GetInput());
        // A string variable as the input takes precedence over the argument.
        FResult = QString::number(StringToInteger(variable ? variable->FValue : FaString));
    }

private:
    QString FaString;
};

KIB_PUBLISH(TStringToInteger, "t_RynPro1")
{
    p.Field("aString", &Self::FaString);
}

class TStringToDelimiter : public TResultTool {
    KIB_CLASS(TStringToDelimiter, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"aString", "aDelimiter", "aStart"}; }
    void DoIt() override
    {
        // Of a longer delimiter the first character alone counts, and an empty one means "=".
        const SplitText parts =
            StringAsTwoParams(FaString, FaDelimiter.isEmpty() ? QChar(u'=') : FaDelimiter.front());
        // Here aStart is an index and not a position in the text: for "key=5", 0 gives "key" and 1
        // gives "5". A number outside these two gives an empty text, since value() does not fail
        // on a wrong index.
        FResult = QStringList{parts.name, parts.value}.value(FaStart);
    }

private:
    QString FaString;
    QString FaDelimiter;
    int FaStart = 0;
};

KIB_PUBLISH(TStringToDelimiter, "t_RynPro1")
{
    p.Field("aString", &Self::FaString);
    p.Field("aDelimiter", &Self::FaDelimiter);
    p.Field("aStart", &Self::FaStart);
}

class TStringCopy : public TResultTool {
    KIB_CLASS(TStringCopy, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"aString", "aStart", "aCount"}; }
    void DoIt() override
    {
        // Positions count from 1, while mid() counts from 0: "ABCDE" with start 2 and count 3
        // gives "BCD". The test on the count matters because mid() takes a negative length as "to
        // the end". A count reaching past the end is cut to what is there.
        FResult = FaStart >= 1 && FaCount >= 1 ? FaString.mid(FaStart - 1, FaCount) : QString();
    }

private:
    QString FaString;
    int FaStart = 0;
    int FaCount = 0;
};

KIB_PUBLISH(TStringCopy, "t_RynPro1")
{
    p.Field("aString", &Self::FaString);
    p.Field("aStart", &Self::FaStart);
    p.Field("aCount", &Self::FaCount);
}

class TUpperCase : public TResultTool {
    KIB_CLASS(TUpperCase, TResultTool)

public:
    QString NumberToPropertyName(int) override { return "Text"; }
    void DoIt() override { FResult = FText.toUpper(); }

private:
    QString FText;
};

KIB_PUBLISH(TUpperCase, "t_RynPro1")
{
    p.Field("Text", &Self::FText);
}

class TStringReplace : public TResultTool {
    KIB_CLASS(TStringReplace, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"aString", "OldPattern", "NewPattern"}; }
    void DoIt() override { FResult = Replaced(FaString, FOldPattern, FNewPattern); }

protected:
    QString FaString;
    QString FOldPattern;
    QString FNewPattern;
};

KIB_PUBLISH(TStringReplace, "t_RynPro1")
{
    p.Field("aString", &Self::FaString);
    p.Field("OldPattern", &Self::FOldPattern);
    p.Field("NewPattern", &Self::FNewPattern);
}

/// Replaces the name of each item of a table by its value, one after the other.
class TStringTranslate : public TStringReplace {
    KIB_CLASS(TStringTranslate, TStringReplace)

public:
    QStringList PositionalProperties() const override { return {"aString", "TranslateTable"}; }
    void DoIt() override
    {
        FResult = FaString;
        // The order of the table matters, since an entry works on what the earlier ones have
        // produced: with a=b followed by b=c, the text "a" becomes "c". An entry with an empty
        // name changes nothing, as Replaced passes it over. The inherited patterns play no part.
        for (const TStringElement* entry : GetTranslateTable()->ElementsOf<TStringElement>())
            FResult = Replaced(FResult, entry->GetName(), entry->FValue);
    }

private:
    // A table set by the script comes first, then a string list found by its class, and last a new
    // empty one, with which the text comes through unchanged. What was found is kept in the field,
    // so later runs use the same table without searching again.
    TStringListElement* GetTranslateTable()
    {
        if (!FTranslateTable)
            FTranslateTable = FindElementClass<TStringListElement>();
        if (!FTranslateTable)
            FTranslateTable = Add<TStringListElement>();
        return FTranslateTable;
    }

    Ref<TStringListElement> FTranslateTable;
};

KIB_PUBLISH(TStringTranslate, "t_RynPro1")
{
    p.Property("TranslateTable", &Self::GetTranslateTable, &Self::FTranslateTable);
}

/// A pair of code pages that it cannot convert leaves the text unchanged.
class TConvertCodePage : public TResultTool {
    KIB_CLASS(TConvertCodePage, TResultTool)

public:
    QStringList PositionalProperties() const override { return {"Text", "CP1", "CP2"}; }
    void DoIt() override
    {
        const TextCoding from = CodingNamed(FCP1);
        const TextCoding to = CodingNamed(FCP2);
        // Equal codings skip the conversion, and that covers two unrecognised names as well, both
        // being Other. From "utf-8" to "win" the text is decoded and then returned as it is.
        const std::optional<QString> plain = from == to ? std::nullopt : ReadCoded(FText, from);
        // If the target cannot be written, the original text is returned and not the
        // half-converted one.
        FResult = plain ? WriteCoded(*plain, to).value_or(FText) : FText;
    }

private:
    QString FText;
    QString FCP1;
    QString FCP2;
};

KIB_PUBLISH(TConvertCodePage, "t_RynPro1")
{
    p.Field("Text", &Self::FText);
    // Lower case is needed here because CodingNamed compares with lower-case keys; the script then
    // reads the name back in lower case.
    p.Property("CP1", &Self::FCP1, [](Self& tool, const QString& name) { tool.FCP1 = name.toLower(); });
    p.Property("CP2", &Self::FCP2, [](Self& tool, const QString& name) { tool.FCP2 = name.toLower(); });
}

/// Digests the text as Windows-1250 bytes.
class THashString : public TResultTool {
    KIB_CLASS(THashString, TResultTool)

public:
    QString NumberToPropertyName(int number) override
    {
        return RepeatingLast({"aString", "HashType"}, number);
    }
    void DoIt() override
    {
        // The setter has already put the name in upper case, so "md5" is found as well. An empty
        // type means SHA1, and an unknown one gives the text "0" instead of an error.
        if (FHashType == "MD5")
            FResult = Digest(QCryptographicHash::Md5);
        else
            FResult = FHashType == "SHA1" || FHashType.isEmpty() ? Digest(QCryptographicHash::Sha1) : "0";
    }

private:
    QString Digest(QCryptographicHash::Algorithm algorithm) const
    {
        // The coding is part of the result: é goes in as the single byte E9, so a digest made from
        // UTF-8 text differs for letters outside ASCII. The hex digits are in lower case, 32 for
        // MD5 and 40 for SHA1.
        return QString::fromLatin1(QCryptographicHash::hash(ToWindows1250(FaString), algorithm).toHex());
    }

    QString FaString;
    QString FHashType;
};

KIB_PUBLISH(THashString, "t_RynPro1")
{
    p.Field("aString", &Self::FaString);
    p.Property("HashType", &Self::FHashType,
               [](Self& tool, const QString& type) { tool.FHashType = type.toUpper(); });
}

} // namespace

void RegisterTextTools()
{
    RegisterZarnoClasses<TCat, TStringToInteger, TStringToDelimiter, TStringCopy, TUpperCase, TStringReplace,
                         TStringTranslate, TConvertCodePage, THashString>();
}

} // namespace kib::scripttools
