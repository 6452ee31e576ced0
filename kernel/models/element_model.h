#pragma once

#include "kernel/entity.h"

/// Recipes that scripts write and model files keep: which element to create, and what to set on it.
namespace kib {

class TStringListElement;

/// A value for the property of the same name.
class TPropertyModel : public TOwnerEntity {
    KIB_CLASS(TPropertyModel, TOwnerEntity)

public:
    /// The element that has been made from the model, or null.
    virtual TElement* GetInstance();

    TOwnerEntity* GetLinks() { return NamedPart<TOwnerEntity>("LINKS"); }
    bool NoLinks() const { return PartIsEmpty("LINKS"); }
    /// The model will take its value from that one, or give its value to it.
    void NewSourceLink(TElement* source);
    void NewDestinationLink(TElement* destination);
    /// Copies a value along each of its links.
    void FollowLinks();

    QString FAlias;
    QString FValue;
    /// The value is not set; only the links are followed.
    bool FLinkOnly = false;

protected:
    TEntity* ExistingPart(const QString& name) const;
    bool PartIsEmpty(const QString& name) const;
};

/// Property models that read and write by name as if they were its own properties.
class TModelProperties : public TOwnerEntity {
    KIB_CLASS(TModelProperties, TOwnerEntity)

public:
    /// The property model itself, which reading creates.
    Value GetPropertyByName(const QString& name) override;
    /// Sets the property model's value.
    bool SetPropertyByName(const QString& name, const Value& value) override;
};

/// An element to create. The model is attached to its instance by being added to it.
class TElementModel : public TPropertyModel {
    KIB_CLASS(TElementModel, TPropertyModel)

public:
    TElement* GetInstance() override;

    TModelProperties* GetModelProperties() { return NamedPart<TModelProperties>("PROPERTIES"); }
    bool NoModelProperties() const { return PartIsEmpty("PROPERTIES"); }
    std::vector<TPropertyModel*> PropertyModels() const;
    TPropertyModel* GetLastPropertyModel() const;
    TPropertyModel* NewPropertyName(const QString& name);

    TOwnerEntity* GetModelElements() { return NamedPart<TOwnerEntity>("ELEMENTS"); }
    bool NoModelElements() const { return PartIsEmpty("ELEMENTS"); }
    TElementModel* NewElementName(const QString& name);

    TStringListElement* GetImages();
    bool NoImages() const { return PartIsEmpty("IMAGES"); }
    void NewImage(const QString& fileName);

    QString FElementClassName;
    /// The property of the instance's holder that is to refer to the instance.
    QString FAttachToPropertyName;
    QString FComment;
    int FImageIndex = 0;
};

/// A tool to create, with the tools inside it.
class TToolModel : public TElementModel {
    KIB_CLASS(TToolModel, TElementModel)

public:
    TOwnerEntity* GetModelTools() { return NamedPart<TOwnerEntity>("TOOLS"); }
    bool NoModelTools() const { return PartIsEmpty("TOOLS"); }
    TToolModel* NewToolName(const QString& name);
    TToolModel* GetLastToolModel() const;

    /// Its tools are built only while they are needed.
    bool FDynamicTool = false;
    QString FShortCut;
};

/// Copies a value, or an element, from the instance of one model to the instance of another. It holds the
/// model at its far end.
class TModelLink : public TOwnerEntity {
    KIB_CLASS(TModelLink, TOwnerEntity)

public:
    virtual TElement* GetSource() { return nullptr; }
    virtual TElement* GetDestination() { return nullptr; }
    void LinkTo(TElement* element);
    /// Does nothing while an end or an instance is missing.
    void Link();
};

class TSourceModelLink : public TModelLink {
    KIB_CLASS(TSourceModelLink, TModelLink)

public:
    TElement* GetSource() override { return Get(0); }
    TElement* GetDestination() override { return FindClassInOwners<TPropertyModel>(); }
};

class TDestinationModelLink : public TModelLink {
    KIB_CLASS(TDestinationModelLink, TModelLink)

public:
    TElement* GetSource() override { return FindClassInOwners<TPropertyModel>(); }
    TElement* GetDestination() override { return Get(0); }
};

} // namespace kib
