#pragma once

#include "kernel/values/list_elements.h"

namespace kib {

/// A list of settings, "name=value", with one name in question: is that column to be exported?
class TLesniStringListElement : public TOwnerEntity {
    KIB_CLASS(TLesniStringListElement, TOwnerEntity)

public:
    /// May be null, which counts as empty.
    TStringListElement* GetStringListElement() const { return FStringListElement; }
    /// The list becomes a child.
    void SetStringListElement(TStringListElement* list);

    QString FAktualniPolozka;
    bool AktualniJeVSeznamu();
    /// Whether it is listed with exactly "ANO". Leaves FAktualniPolozka in upper case.
    bool AktualniJeVSeznamuAMaAno();

    /// The values of all items of that name.
    QString StringVybranych(const QString& name, const QString& separator) const;

    /// A model file gives the list both as the property and as a child.
    bool CheckLoadDuplicity() const override { return true; }

private:
    std::vector<TStringElement*> Items() const;

    Ref<TStringListElement> FStringListElement;
};

/// A missing file or section is reported to the user, and gives an element without a list.
Owned<TLesniStringListElement> VytvorSeznamZeSekceIni(const QString& path, const QString& section);

/// Each text as an item that is also named by it.
Owned<TStringListElement> StringListNaElement(const QStringList& texts);

/// Blind to case.
void PridejDoSeznamuKdyzNeni(QStringList& list, const QString& text);
/// Adds "name=value" with the name right-aligned in three characters, unless that name is listed.
void PridejHodnotuKdyzNeni(QStringList& list, const QString& name, const QString& value);

/// Renames all elements below the entity.
void JmenaNaVelkaPismena(TEntity& entity);

} // namespace kib
