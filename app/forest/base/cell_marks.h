#pragma once

#include "app/forest/base/forest_set.h"

#include <QHash>

namespace kib {

/// The mark of one cell.
class TVlastnosti : public TOwnerEntity {
    KIB_CLASS(TVlastnosti, TOwnerEntity)

public:
    TColor barva = clInfoBk;
    /// A positive number is shown as an error.
    int chyba = 0;
    int Typ_Fontu = 0;
};

/// The cell marks of one element, which is their owner and through which they are read and written. A plan
/// has millions of cells and few of them are ever marked, so the set holds only those that have been.
class TVlastnostiMN : public TypedSet<TVlastnosti> {
    KIB_CLASS(TVlastnostiMN, TLesniMnozina)

public:
    TVlastnostiMN() : TypedSet(QStringLiteral("VLAS")) {}

    /// Cells are named in upper case. Null for one that has never been marked.
    TVlastnosti* FindMark(const QString& cell) const { return marks_.value(cell); }
    TVlastnosti& MarkOf(const QString& cell);

    void dejVsechyBarvyBile();
    void TakeColorsOf(const TVlastnostiMN& source);

protected:
    void ElementInserted(int index, TElement& element) override;
    void ElementRemoved(int index, TElement& element) override;

private:
    QHash<QString, Ref<TVlastnosti>> marks_;
};

} // namespace kib
