#pragma once

#include "app/gis/support/model_tree.h"
#include "kernel/sorting/sorted_entity.h"
#include "kernel/values/type_elements.h"

/// The attributes that the project catalogue defines for layers, and their code books.
namespace kib {

enum class TZarno01Type { otUnknown, otInteger, otBoolean, otFloat, otString, otDateTime };
KIB_ENUM(TZarno01Type, "otUnknown", "otInteger", "otBoolean", "otFloat", "otString", "otDateTime")

/// An entry of a code book: its name is the text, and its value the code.
class TZarno01Enum : public TStringElement {
    KIB_CLASS(TZarno01Enum, TStringElement)
};

/// Its children are its entries. A search that finds none answers null.
class TZarno01CodeBook : public TOwnerEntity {
    KIB_CLASS(TZarno01CodeBook, TOwnerEntity)
public:
    TZarno01Enum* GetEnumByCode(const QString& code) const;
    TZarno01Enum* GetEnumByText(const QString& text) { return As<TZarno01Enum>(FindElementName(text)); }
    TZarno01Enum* GetEnums(int index) const { return As<TZarno01Enum>(Get(index)); }

    bool FAdapt = false;
    QString FLink;
};

/// The code book of a single attribute.
class TZarno01Enums : public TZarno01CodeBook {
    KIB_CLASS(TZarno01Enums, TZarno01CodeBook)
};

class TZarno01CodeBooks : public TSortedEntity {
    KIB_CLASS(TZarno01CodeBooks, TSortedEntity)
};

/// The definition of one attribute.
class TZarno01Property : public TOwnerEntity {
    KIB_CLASS(TZarno01Property, TOwnerEntity)
public:
    /// "integer", "boolean", "float", "string", "datetime" or "Unknown". In writing, the first letter
    /// decides.
    QString GetTypeString() const;
    void SetTypeString(const QString& text);

    TZarno01Enums* GetEnums() { return FindElementClass<TZarno01Enums>(); }
    TZarno01CodeBook* GetCodeBook() const { return codeBook_.Find(); }
    /// The former one is let go, not freed.
    void SetCodeBook(TZarno01CodeBook* book) { codeBook_.Swap(book); }

    TZarno01Type FTypekind = TZarno01Type::otUnknown;
    QString FOrigName;
    QString FText;
    QString FPattern;
    QString FUnits;
    QString FCodeBookName;
    int FV = 0;
    int FMinInt = 0;
    int FMaxInt = 0;
    int FPrec = 0;
    int FMinLength = 0;
    int FMaxLength = 0;
    int FTime = 0;
    int FEnum = 0;
    int FCoded = 0;
    int FRequired = 0;
    double FMinFloat = 0;
    double FMaxFloat = 0;
    bool FVisible = false;

private:
    ChildList<TZarno01CodeBook> codeBook_{*this};
};

/// A list of attribute definitions.
class TZarno01PropertiesInfo : public TOwnerEntity {
    KIB_CLASS(TZarno01PropertiesInfo, TOwnerEntity)
};

/// Attributes that may be given up to MaxCount times.
class TZarno01PropertiesSetInfo : public TOwnerEntity {
    KIB_CLASS(TZarno01PropertiesSetInfo, TOwnerEntity)
public:
    QString FText;
    int FV = 0;
    int FMaxCount = 0;
};

} // namespace kib
