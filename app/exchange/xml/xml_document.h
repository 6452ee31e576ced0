#pragma once

#include "kernel/entity.h"

/// Any XML document as a tree of elements, for scripts. Texts and values are held decoded.
namespace kib {

class TStringListElement;

/// One XML element: its name is the tag's, its elements are the nested nodes.
class TXML_NodeElement : public TOwnerEntity {
    KIB_CLASS(TXML_NodeElement, TOwnerEntity)

public:
    TXML_NodeElement* NewNode(const QString& name);
    TXML_NodeElement* NewNode_Text(const QString& name, const QString& text);

    /// Made on first use; not one of the node's elements. A read ID, VALUE or NAME stands there with an '@'
    /// before it, because the list has properties of those names.
    TStringListElement* GetAttributes();
    void SetAttributes(TStringListElement* attributes);
    bool GetNoAttributes() const;
    /// Appends "name=value", where the value may be quoted.
    void SetNextAttribute(const QString& text);

    QString FText;

private:
    Owned<TStringListElement> FAttributes;
};

/// A document: its name is that of its file, its elements are the top-level nodes.
class TXML_FileElement : public TOwnerEntity {
    KIB_CLASS(TXML_FileElement, TOwnerEntity)

public:
    TXML_NodeElement* NewNode(const QString& name);
    TXML_NodeElement* NewNode_Text(const QString& name, const QString& text);

    /// The XML declaration.
    QString FHeader;
};

} // namespace kib
