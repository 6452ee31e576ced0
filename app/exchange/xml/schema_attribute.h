#pragma once

#include "kernel/entity.h"

#include <QRegularExpression>

/// The attributes of a schema's elements, and the simple types that their values must satisfy.
namespace kib {

class TSortedEntity;

/// The facets of a simple type. Each counts only when its use flag is set.
class Txs_Restriction : public TOwnerEntity {
    KIB_CLASS(Txs_Restriction, TOwnerEntity)

public:
    /// It may match anywhere in the value.
    QString GetPattern() const { return pattern_.pattern(); }
    void SetPattern(QString expression);
    /// Allows one more value, in any letter case.
    TElement* AddEnumeration(const QString& value);

    /// The facets that the value breaks, each with a blank before it; empty if there is none.
    QString Breaches(const QString& value) const;

    /// Kept, never checked.
    QString Fbase;
    int F_Length = 0;
    int FminLength = 0;
    int FmaxLength = 0;
    QString FminInclusive;
    QString FmaxInclusive;

    bool FUse_Length = false;
    bool FuseminLength = false;
    bool FusemaxLength = false;
    bool FUseminInclusive = false;
    bool FUsemaxInclusive = false;
    bool FUsePattern = false;
    bool FuseEnumeration = false;

private:
    QRegularExpression pattern_;
    Ref<TSortedEntity> FEnumeration;
};

class Txs_AttributeType;

/// The definition of one attribute, with the value that a writer is about to give it.
class Txs_Attribute : public TOwnerEntity {
    KIB_CLASS(Txs_Attribute, TOwnerEntity)

public:
    /// A type that is itself made of this one is ignored.
    virtual void Setxs_AType(Txs_AttributeType* type);
    virtual bool GetIsRestriction() const;
    /// Its own, else its type's, else a new one of its own.
    virtual Txs_Restriction* GetRestriction();
    virtual void SetRestriction(Txs_Restriction* restriction);
    /// Whether the value satisfies the type, or else the restriction. The text receives the reasons why not.
    virtual bool CheckRestriction(const QString& value, QString& errorText) const;

    /// As it goes into the file: already escaped.
    QString FValue;
    bool Frequired = false;
    /// The writer leaves it out of the tag.
    bool FSkipMe = false;
    QString FComment;

protected:
    bool CanTakeType(const Txs_AttributeType* type) const;

    Ref<Txs_AttributeType> Fxs_AType;

private:
    bool IsMadeOf(const Txs_Attribute& part) const;

    Ref<Txs_Restriction> FRestriction;
};

/// A simple type.
class Txs_AttributeType : public Txs_Attribute {
    KIB_CLASS(Txs_AttributeType, Txs_Attribute)
};

/// A simple type whose value must satisfy one of its members. Setting its type adds a member, and its
/// restriction is that of the member added last.
class Txs_Union : public Txs_AttributeType {
    KIB_CLASS(Txs_Union, Txs_AttributeType)

public:
    QString GetName() const override { return "union"; }
    Txs_AttributeType* Getxs_ATypes(int index) const { return As<Txs_AttributeType>(Get(index)); }

    void Setxs_AType(Txs_AttributeType* type) override;
    bool GetIsRestriction() const override;
    Txs_Restriction* GetRestriction() override;
    void SetRestriction(Txs_Restriction* restriction) override;
    bool CheckRestriction(const QString& value, QString& errorText) const override;
};

/// The attribute definitions of one element, in the order of its tag.
class Txs_Attributes : public TOwnerEntity {
    KIB_CLASS(Txs_Attributes, TOwnerEntity)

public:
    Txs_Attribute* AddAttribute(const QString& name, const QString& value = {});
    Txs_Attribute* GetAttribute(int index) const { return As<Txs_Attribute>(Get(index)); }
    Txs_Attribute* GetAttributeByName(const QString& name);
    /// Does nothing for an unknown name.
    void SetAttributeByName(const QString& name, const QString& value);
};

/// The named simple types of a schema.
class Txs_SimpleTypes : public TOwnerEntity {
    KIB_CLASS(Txs_SimpleTypes, TOwnerEntity)
};

} // namespace kib
