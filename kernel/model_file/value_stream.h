#pragma once

#include "platform/core/error.h"

#include <QByteArray>
#include <QString>

/// The tagged values of which model files consist; see docs/model-files.md.
namespace kib {

class EBadStreamName : public Error {
public:
    using Error::Error;
};

/// A model file is missing, of another kind, or damaged.
class EBadStream : public Error {
public:
    using Error::Error;
};

/// Reads values from bytes in memory. Whatever does not fit throws EBadStream, naming the source.
class ValueReader {
public:
    ValueReader(QByteArray bytes, QString sourceName, qsizetype position = 0);

    int ReadInteger();
    double ReadFloat();
    QString ReadString();
    QChar ReadChar();
    bool ReadBoolean();
    QByteArray ReadBytes();
    /// Bytes without a tag.
    QByteArrayView Take(qsizetype count);
    void ReadListBegin();
    void ReadListEnd();
    /// Whether the end of a list comes next.
    bool EndOfList() const;

    qsizetype Position() const { return position_; }
    qsizetype Size() const { return bytes_.size(); }

    [[noreturn]] void Fail(const QString& reason) const;

private:
    enum class Tag : quint8;
    friend class ValueWriter;

    Tag PeekTag() const;
    Tag ReadTag();
    template <class Number>
    Number ReadRaw();

    QByteArray bytes_;
    QString sourceName_;
    qsizetype position_;
};

/// Collects values in memory.
class ValueWriter {
public:
    void WriteInteger(int value);
    void WriteFloat(double value);
    void WriteString(const QString& text);
    void WriteChar(QChar character) { WriteString(character); }
    void WriteBoolean(bool value);
    void WriteBytes(QByteArrayView bytes);
    void WriteListBegin();
    void WriteListEnd();
    /// Without a tag, as the four bytes that open a file.
    void WriteRaw(QByteArrayView bytes) { bytes_.append(bytes); }

    qsizetype Size() const { return bytes_.size(); }
    /// What has been written since the last call.
    QByteArray TakeBytes() { return std::exchange(bytes_, {}); }

private:
    using Tag = ValueReader::Tag;

    void WriteTag(Tag tag);
    template <class Number>
    void WriteTagged(Tag tag, Number number);

    QByteArray bytes_;
};

} // namespace kib
