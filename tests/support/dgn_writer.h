#pragma once

#include <QByteArray>
#include <QtEndian>

#include <bit>

namespace kib::test {

/// Writes the elements of a design file, in the word orders of the format.
class DgnWriter {
public:
    enum Type { Cell = 2, Line = 3, LineString = 4, TextNode = 7, Header = 9, Arc = 16, TextElement = 17 };

    /// Starts an element; the body follows the 28-byte header and, but for the header, the display header.
    void Begin(int type, int level, int colour = 0, int elementClass = 0, bool complex = false,
               bool deleted = false)
    {
        start_ = data_.size();
        Word(quint16(level | (complex ? 0x80 : 0) | type << 8 | (deleted ? 0x8000 : 0)));
        Word(0);
        for (int i = 0; i < 6; ++i)
            Long(0);
        if (type != Header) {
            Word(0);
            Word(0);
            Word(quint16(elementClass));
            Word(quint16(colour << 8));
        }
    }
    void End()
    {
        if ((data_.size() - start_) % 2)
            data_.append('\0');
        qToLittleEndian(quint16((data_.size() - start_ - 4) / 2), data_.data() + start_ + 2);
    }
    /// The range of the element at hand.
    void Range(qint32 xLow, qint32 yLow, qint32 xHigh, qint32 yHigh)
    {
        const auto put = [&](int offset, qint64 value) {
            const qint64 stored = value > 0   ? value - (qint64(1) << 31)
                                  : value < 0 ? value + (qint64(1) << 31)
                                              : 0;
            PutLong(start_ + offset, qint32(stored));
        };
        put(4, xLow);
        put(8, yLow);
        put(16, xHigh);
        put(20, yHigh);
    }
    void Word(quint16 value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        data_.append(bytes, 2);
    }
    void Long(qint32 value)
    {
        Word(quint16(quint32(value) >> 16));
        Word(quint16(quint32(value) & 0xFFFF));
    }
    void PutLong(qsizetype at, qint32 value)
    {
        qToLittleEndian(quint16(quint32(value) >> 16), data_.data() + at);
        qToLittleEndian(quint16(quint32(value) & 0xFFFF), data_.data() + at + 2);
    }
    void Real(double value)
    {
        quint64 bits = std::bit_cast<quint64>(value);
        const quint64 sign = bits & (quint64(1) << 63);
        bits &= ~sign;
        if (bits >> 48)
            bits -= quint64(0x37E0) << 48;
        bits = (bits << 3) | sign;
        for (int shift = 48; shift >= 0; shift -= 16)
            Word(quint16(bits >> shift));
    }
    void Byte(quint8 value) { data_.append(char(value)); }
    void Bytes(const QByteArray& bytes) { data_.append(bytes); }
    void Zeros(int count) { data_.append(QByteArray(count, '\0')); }

    /// The design-file header: 1000 units of resolution to the master unit, a two-dimensional file.
    void DesignHeader()
    {
        Begin(Header, 8);
        Zeros(1084);
        Long(100); // sub-units per master unit
        Long(10);  // units of resolution per sub-unit
        Zeros(1236 - 1092);
        End();
    }
    void Text(int level, const QByteArray& characters, bool complex, qint32 height = 3000)
    {
        Begin(TextElement, level, 0, 0, complex);
        Byte(1);
        Byte(0);
        Long(height);
        Long(height);
        Long(0);
        Long(2000);
        Long(1000);
        Byte(quint8(characters.size()));
        Byte(0);
        Bytes(characters);
        End();
    }
    void Finish() { Word(0xFFFF); }

    qsizetype Position() const { return data_.size(); }
    const QByteArray& Data() const { return data_; }

private:
    QByteArray data_;
    qsizetype start_ = 0;
};

/// A drawing with one of each kind of element, a deleted line and a damaged arc.
inline QByteArray DgnDrawing(qsizetype* damagedAt = nullptr)
{
    DgnWriter dgn;
    dgn.DesignHeader();
    dgn.Begin(DgnWriter::Line, 3, 3);
    dgn.Long(1000);
    dgn.Long(2000);
    dgn.Long(4000);
    dgn.Long(6000);
    dgn.End();
    dgn.Begin(DgnWriter::Line, 5, 0, 0, false, true);
    dgn.Zeros(16);
    dgn.End();
    // It claims ten vertices and holds three.
    dgn.Begin(DgnWriter::LineString, 3, 7, 4);
    dgn.Word(10);
    for (const qint32 x : {0, 1000, 2000}) {
        dgn.Long(x);
        dgn.Long(x / 2);
    }
    dgn.End();
    // A whole turn that starts at 90 degrees.
    dgn.Begin(DgnWriter::Arc, 10);
    dgn.Long(90 * 360000);
    dgn.Long(360 * 360000);
    dgn.Real(5000);
    dgn.Real(5000);
    dgn.Long(0);
    dgn.Real(0);
    dgn.Real(0);
    dgn.End();
    dgn.Begin(DgnWriter::TextNode, 10);
    dgn.Range(0, 0, 1000, 500);
    dgn.Zeros(6);
    dgn.Byte(0);
    dgn.Byte(0);
    dgn.Byte(7); // font
    dgn.Byte(0);
    dgn.Long(0);
    dgn.Long(1000);
    dgn.Long(1000);
    dgn.Long(0);
    dgn.Long(200);
    dgn.Long(100);
    dgn.End();
    for (const char* letter : {"A", "B", "C"})
        dgn.Text(10, letter, true);
    dgn.Begin(DgnWriter::Cell, 12);
    dgn.Word(0);
    dgn.Word(19 * 1600 + 20 * 40 + 18); // STR
    dgn.Word(15 * 1600 + 13 * 40);      // OM and a blank
    dgn.Zeros(42);
    dgn.Long(1000);
    dgn.Long(2000);
    dgn.End();
    if (damagedAt)
        *damagedAt = dgn.Position();
    dgn.Begin(DgnWriter::Arc, 12);
    dgn.Zeros(4);
    dgn.End();
    dgn.Finish();
    return dgn.Data();
}

} // namespace kib::test
