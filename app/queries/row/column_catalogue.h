#pragma once

#include "app/forest/base/forest_set.h"
#include "kernel/reflection/class_info.h"

namespace kib {

/// A column of a query or an export: one property of the query row.
class TKolonkaDotazu : public TObecnyLesniPrvek {
    KIB_CLASS(TKolonkaDotazu, TObecnyLesniPrvek)

public:
    /// Keeps "ANO" for a text that begins with A, and "NE" for any other.
    void SetExportovat(const QString& text);
    QString GetTypeKind_nazev() const;
    /// Ignores an unknown name.
    void SetTypeKind_nazev(const QString& name);

    /// The property, and the level on which it lives.
    QString FKolonka;
    QString FObjekt;
    QString FPodminka;
    QString FExportovat;
    TTypeKind FTypeKind = tkUnknown;
    /// Its width as a text field.
    int FDelkaFtString = 0;
};

/// The columns from which a query is put together.
class TKolonkaDotazuMN : public TypedSet<TKolonkaDotazu> {
    KIB_CLASS(TKolonkaDotazuMN, TLesniMnozina)

public:
    TKolonkaDotazuMN() : TypedSet("KOL_DOT") {}

    void pridej(const QString& property, const QString& level, const QString& condition, TTypeKind kind,
                int width, const QString& exported);
    /// Replaces all columns by the standard ones.
    void NovyDotaz();

    QString FNazev;
    QString FOdkudPochazi;
};

} // namespace kib
