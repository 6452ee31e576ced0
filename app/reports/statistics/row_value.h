/*
 * Stores a variant value in a fixed block of bytes whose first byte tells how to read the rest.
 * Assign chooses the form from the type of the QVariant, and ToVariant reverses the choice.
 * Copying, moving and destruction all hinge on the heap form, the one that owns memory: a copy
 * duplicates the QVariant, a move hands over the pointer, and Release frees it.
 */
#pragma once

#include <QString>
#include <QVariant>

#include <cstring>

namespace kib {

/// One value of a statistics row in sixteen bytes. The lists of a plan hold some four million values, most of
/// them numbers and short codes ("1", "A", "SM", "2b"): those stay in place, a text of more than seven
/// letters and any other kind of value goes to the heap. A value reads back as the QVariant that was put in,
/// of the same type.
class RowValue {
public:
    RowValue() = default;
    explicit RowValue(const QVariant& value) { Assign(value); }
    RowValue(const RowValue& other) { CopyFrom(other); }
    RowValue(RowValue&& other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        // The pointer of a heap value now belongs to this object; marking the source as None keeps
        // its destructor from deleting it too.
        other.bytes_[0] = char(Kind::None);
    }
    RowValue& operator=(const RowValue& other)
    {
        if (this != &other) {
            Release();
            CopyFrom(other);
        }
        return *this;
    }
    RowValue& operator=(RowValue&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            other.bytes_[0] = char(Kind::None);
        }
        return *this;
    }
    RowValue& operator=(const QVariant& value)
    {
        // Release leaves the kind at None, so if the allocation in Assign throws, the object is
        // empty and holds no dangling pointer.
        Release();
        Assign(value);
        return *this;
    }
    ~RowValue() { Release(); }

    QVariant ToVariant() const
    {
        switch (kind()) {
        case Kind::None:
            return {};
        case Kind::Int:
            return Payload<int>();
        case Kind::LongLong:
            return Payload<qlonglong>();
        case Kind::Double:
            return Payload<double>();
        case Kind::Bool:
            return Payload<bool>();
        case Kind::NullText:
            return QString();
        case Kind::ShortText:
            return QString(reinterpret_cast<const QChar*>(bytes_ + kTextAt), qsizetype(bytes_[1]));
        case Kind::Heap:
            return *Payload<QVariant*>();
        }
        return {};
    }

private:
    // None must stay first: its value 0 matches the zeroed bytes of a new object, which is thereby
    // empty.
    enum class Kind : char { None, Int, LongLong, Double, Bool, NullText, ShortText, Heap };
    static constexpr int kTextAt = 2;
    static constexpr int kPayloadAt = 8;
    // (16 - 2) / 2 gives 7 UTF-16 units. Short text begins at byte 2 and runs through the payload
    // area, which is free because a value has one form at a time.
    static constexpr qsizetype kShortText = (16 - kTextAt) / qsizetype(sizeof(char16_t));

    Kind kind() const { return Kind(bytes_[0]); }

    template <class T>
    T Payload() const
    {
        T value;
        // Copying the bytes avoids reading the char array through a pointer of another type.
        std::memcpy(&value, bytes_ + kPayloadAt, sizeof value);
        return value;
    }
    template <class T>
    void SetPayload(Kind kind, T value)
    {
        bytes_[0] = char(kind);
        std::memcpy(bytes_ + kPayloadAt, &value, sizeof value);
    }

    /// The value that a QVariant of that very type holds.
    template <class T>
    static const T& Held(const QVariant& value)
    {
        return *static_cast<const T*>(value.constData());
    }

    void Assign(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
            bytes_[0] = char(Kind::None);
            return;
        case QMetaType::Int:
            SetPayload(Kind::Int, Held<int>(value));
            return;
        case QMetaType::LongLong:
            SetPayload(Kind::LongLong, Held<qlonglong>(value));
            return;
        case QMetaType::Double:
            SetPayload(Kind::Double, Held<double>(value));
            return;
        case QMetaType::Bool:
            SetPayload(Kind::Bool, Held<bool>(value));
            return;
        case QMetaType::QString: {
            const QString& text = Held<QString>(value);
            // Null and empty text are kept apart: an empty one becomes ShortText with length 0 and
            // reads back as not null.
            if (text.isNull()) {
                bytes_[0] = char(Kind::NullText);
                return;
            }
            if (text.size() <= kShortText) {
                bytes_[0] = char(Kind::ShortText);
                bytes_[1] = char(text.size());
                std::memcpy(bytes_ + kTextAt, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
                return;
            }
            break;
        }
        default:
            break;
        }
        SetPayload(Kind::Heap, new QVariant(value));
    }

    // Overwrites the bytes without freeing anything, so the object must be new or already
    // released.
    void CopyFrom(const RowValue& other)
    {
        if (other.kind() == Kind::Heap)
            SetPayload(Kind::Heap, new QVariant(*other.Payload<QVariant*>()));
        else
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    }

    void Release()
    {
        if (kind() == Kind::Heap)
            delete Payload<QVariant*>();
        bytes_[0] = char(Kind::None);
    }

    alignas(8) char bytes_[16] = {};
};

static_assert(sizeof(RowValue) == 16);

} // namespace kib
