#pragma once

#include "app/exchange/xml/schema_attribute.h"

/// One XML vocabulary, from a DTD or an XSD: which elements there are, what each may contain, and which
/// attributes it carries. Writers take their tags from it. Names are found blind to case.
namespace kib {

/// A list of element definitions.
class TDTDElements : public TOwnerEntity {
    KIB_CLASS(TDTDElements, TOwnerEntity)

public:
    QString GetName() const override { return NoElements() ? "EMPTY" : "ELEMENTS"; }
    void SetName(const QString& /*name*/) override {}
    /// An element may contain itself, or one that contains it.
    bool MayHoldItsOwners() const override { return true; }
};

/// The definition of one element name. There is one for each name, shared by all that may contain it.
/// With a complex type, its attributes and children are those of the type.
class TDTDModelElement : public TOwnerEntity {
    KIB_CLASS(TDTDModelElement, TOwnerEntity)

public:
    /// Its own children, whatever its type.
    TDTDElements* GetDTDElements();
    void SetDTDElements(TDTDElements* children);
    TDTDModelElement* FindDTDElement(const QString& name) const;
    bool DTDElementExists(const QString& name) const { return FindDTDElement(name) != nullptr; }
    /// Without children it is written as one closed tag.
    bool Empty() const;

    Txs_Attributes* GetAttributes();
    void SetAttributes(Txs_Attributes* attributes);
    bool NoAttributes() const;
    /// Empties the values; the definitions stay.
    void ClearAttributes();

    /// A type that leads back to this definition is ignored.
    void Setxs_Type(TDTDModelElement* type);
    /// Its type may contain it.
    bool MayHoldItsOwners() const override { return true; }

private:
    /// The last in the chain of types: the one that has the content.
    const TDTDModelElement& Content() const { return Fxs_Type ? Fxs_Type->Content() : *this; }

    Ref<TDTDElements> FDTDElements;
    Ref<Txs_Attributes> FAttributes;
    Ref<TDTDModelElement> Fxs_Type;
};

/// A named complex type.
class Txs_Type : public TDTDModelElement {
    KIB_CLASS(Txs_Type, TDTDModelElement)
};

class TDTDModel : public TOwnerEntity {
    KIB_CLASS(TDTDModel, TOwnerEntity)

public:
    /// All element definitions and complex types.
    TDTDElements* GetDTDElements();
    Txs_SimpleTypes* Getxs_SimpleTypes();
    void Setxs_SimpleTypes(Txs_SimpleTypes* types);
    /// The simple type of that name, made if need be.
    Txs_AttributeType* AddSimleType(const QString& name);

    /// The answer, null too, becomes ActualElement.
    TDTDModelElement* FindDTDElement(const QString& name);
    /// The same, but makes a missing definition. The first one becomes the root.
    TDTDModelElement* GetDTDElement(const QString& name);

    /// Reads and processes a DTD, taking a relative name under the root folder. A missing file sets Error
    /// to 1.
    void LoadFromFile(const QString& path);
    /// Writes the DTD lines.
    void SaveToFile(const QString& path);
    /// The DTD lines as SaveToFile writes them.
    QByteArray FileContent() const;
    /// Takes the path as that of the file the lines were written to, as SaveToFile does.
    void SavedTo(const QString& path) { FDTDFileName = path; }
    /// Builds the definitions anew from the DTD lines. It reads one declaration from a line, one attribute
    /// from an ATTLIST, and children only as a plain sequence or choice, not nested.
    void ProcessDTD();

    QStringList FDTD;
    Ref<TDTDModelElement> FRootElement;
    Ref<TDTDModelElement> FActualElement;
    int FError = 0;

protected:
    void Destroy() override;

private:
    void ProcessDeclaration(QStringView line);
    void AddChildren(TDTDModelElement& parent, QStringView list);
    void FreeDefinitions();

    Ref<TDTDElements> FDTDElements;
    Ref<Txs_SimpleTypes> Fxs_SimpleTypes;
    QString FTemplateDTDFileName;
    QString FDTDFileName;
};

} // namespace kib
