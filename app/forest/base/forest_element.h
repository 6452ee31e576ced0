#pragma once

#include "app/forest/base/cell_colors.h"
#include "app/forest/base/enumerations.h"
#include "app/forest/base/plan_data_kind.h"
#include "kernel/entity.h"

#include <QHash>

namespace kib {

class TIntegerListElement;
class TLesniMnozina;
class TLesniStringListElement;
class TStringListElement;
class TVlastnostiMN;

/// The source designation of an element that no table holds yet.
inline const QString kNewElementMark = QStringLiteral("+-=+-=");

/// Anything in a forest management plan, from the unit down to a damage record or a row of a code book. It
/// knows the table row it came from, whether it has changed since, and which of its values were entered by
/// hand.
///
/// A descendant never adds children in its constructor, since a model file brings them again. It makes each
/// on first use, which also finds the one that was loaded:
///
///     TPorostMN* PorostMN() { return Part(FPorostMN); }
///     TPorostMN* SmazanyPorostMN() { return DeletedPart(FSmazanyPorostMN); }
class TObecnyLesniPrvek : public TOwnerEntity {
    KIB_CLASS(TObecnyLesniPrvek, TOwnerEntity)

public:
    // Where it is stored.

    int FRId = 0;   ///< The ID of its table row; -1 before it has one.
    int FVazba = 0; ///< The ID of the parent row.
    QString FPuvodni_oznaceni;
    QString FjmenoLite;
    TTypDatLHP FTypDatLHP = TTypDatLHP::NeniLHP;
    TTypDatLHP FTypDatLHPukl = {};
    TTypDatLHP FTypDatLHPnact = {};
    /// The steps that the storage has taken with it, for error messages.
    QString historie;
    /// Whether bulk operations take it in.
    bool FSelekt = true;

    /// Its own kind, or else that of its owners, which it then keeps.
    virtual TTypDatLHP GetTypDatLHP();

    // What has to be saved.

    bool BylEditovan() const { return FBylEditovan; }
    void SetBylEditovan(bool edited) { FBylEditovan = edited; }
    bool BylNoveVytvoren() const { return FPuvodni_oznaceni == kNewElementMark; }
    bool BylEditovanNeboNoveVytvorenRekurz() const;
    /// Clears the edited flags of the subtree. New elements stay new.
    void NastavNebylEditovanVytvorRekurz();
    /// A write by name that changes a value of the plan marks the element edited, as the dialogs do, so that
    /// the next rewrite stores it. The base's own bookkeeping (flags, row numbers, selection) does not.
    void WritePublished(const PropertyInfo& property, const Value& value) override;
    /// The same for a stored value of the plan written straight into the member that its property reads and
    /// writes as it stands, as a reader of records does with a value already of the member's type.
    template <class V>
    void WriteStored(V& member, const V& value)
    {
        if (!FBylEditovan && !(member == value))
            FBylEditovan = true;
        member = value;
    }
    /// Whether it keeps deleted elements whose rows are still to be removed.
    virtual bool MaSmazany() { return false; }
    /// The same for the subtree, except below a new element.
    virtual bool MaSmazanyRekurz();

    // Looking up the tree. Each answers null when nothing is found.

    /// The nearest owner of the class: direct owners first, then through those that are forest elements.
    TElement* OwnerTypu(const ClassInfo& ownerClass) const;
    template <class T>
    T* OwnerTypu() const
    {
        return static_cast<T*>(OwnerTypu(T::StaticClass()));
    }
    TLesniMnozina* OwnerLesniMnozina() const;

    /// The holders of the code tables: a child of the element or of one above it, else the program's own.
    /// Asking for the Paradox or the SQLite one while the other form is in use is reported to the user.
    virtual TElement* Ciselnik();
    TElement* Ciselnik_TB();
    virtual TElement* CiselnikVCL();
    /// The unit's code books: a child named "CiselZarno", here or above.
    virtual TOwnerEntity* ciselZarnoOwnEnt();
    /// The unit's header: a child named "TLHC", here or above.
    virtual TOwnerEntity* LHCOwnEnt();
    /// -1 without a header.
    int LHC_KODOwnEnt();
    /// Which properties go to the exchange standard: a child named "SeznamExportStandard", here or above.
    virtual TLesniStringListElement* SeznamExportStandard();
    bool ExportovatDoStandardu(const QString& property);

    // Looking down the tree.

    /// The first child of the class, else the first found below the children.
    TElement* prvniPrvekTypu(const ClassInfo& elementClass);
    template <class T>
    T* prvniPrvekTypu()
    {
        return static_cast<T*>(prvniPrvekTypu(T::StaticClass()));
    }

    /// These three take the element and all below it that have the property, but not the deleted sets.
    /// The sum is rounded once, at the end.
    int SumaPodleProperty(const QString& property);
    /// The distinct values, in the order met.
    QString SumRetezecPodleProperty(const QString& property, const QString& separator);
    /// The distinct integer values. The list becomes a child of the element, unless that is a collection.
    Owned<TIntegerListElement> SeznamHodnotTypu(const QString& property);

    void SmazEntityTridy(const ClassInfo& elementClass);
    void SmazEntityTridyRekursivne(const ClassInfo& elementClass);
    void VsechnoSmaz();
    /// Makes the first element current in every collection of the subtree.
    void nastavAktualniNaPrvni();
    /// Has every species row of the subtree take its stock from the yield tables, over bark.
    void VypoctiVsechnyTabulkoveZasoby();

    // Copying and filling.

    /// A new element with the same stored properties and cell colours, but no children. See also CopyOf.
    virtual Owned<TObecnyLesniPrvek> KopieElementu();
    /// Sets the properties that the items name, preferring a twin that ends in "_XML".
    void NactiProperty(TStringListElement* items, Tcestin encoding);

    // Cell marks. An element has none until they are created; then every cell of MarkedCells is clInfoBk and
    // without error. Names are blind to case.

    TVlastnostiMN* VlastnostiMN();
    /// Replaces marks that exist, and tells the user that it does.
    virtual void VlastnostiMNCreate();
    void VlastnostiMNCreateKdyzNejsou();
    /// The cells that can be marked: by default all properties that the forest classes publish. A class with
    /// a list of its own overrides this, not VlastnostiMNCreate.
    virtual const CellNames& MarkedCells() const;
    /// cl3DLight where there is no mark. An editing twin such as BON_AED has the colour of BON_A.
    TColor GetBarva(const QString& property);
    /// Does nothing where there is no mark.
    void SetBarva(const QString& property, TColor color);
    int GetChyba(const QString& property);
    void SetChyba(const QString& property, int error);
    /// Whether any value was entered by hand.
    bool MaModrouBarvu();
    void smazModrouBarvu();

protected:
    /// The only child of its class that the element has, made on first use. NamedPart serves for several.
    template <class T>
    T* Part(Ref<T>& cache)
    {
        return cache ? cache.Get() : NamedPart(cache, T::StaticClass().Name());
    }
    /// The collection that keeps deleted elements until the storage has removed their rows.
    template <class T>
    T* DeletedPart(Ref<T>& cache)
    {
        return cache ? cache.Get() : NamedPart(cache, DeletedSetName(T::StaticClass()));
    }
    /// The same two without making one: null when it is not there.
    template <class T>
    T* ExistingPart() const
    {
        return static_cast<T*>(FindPart(T::StaticClass(), T::StaticClass().Name()));
    }
    template <class T>
    T* ExistingDeletedPart() const
    {
        return static_cast<T*>(FindPart(T::StaticClass(), DeletedSetName(T::StaticClass())));
    }
    /// Whether any deleted set among the children holds an element: the MaSmazany of the forest levels.
    bool HasDeletedElements() const;

    /// What VypoctiVsechnyTabulkoveZasoby does to one element. Only a species row does anything.
    virtual void TakeTableStock() {}

private:
    static QString DeletedSetName(const ClassInfo& setClass);
    bool HasCell(const QString& cell);
    QString ColorCellOf(const QString& property);

    Ref<TVlastnostiMN> FVlastnostiMN;
    bool FBylEditovan = false;
};

/// KopieElementu in the element's own type.
template <class T>
Owned<T> CopyOf(T& element)
{
    return OwnedAs<T>(element.KopieElementu());
}

/// Whether the element is a collection that DeletedPart has made.
bool IsDeletedSet(const TElement* element);

/// One kind of holder of the code tables, which lie in a higher folder.
struct CodeTableHolder {
    const ClassInfo* holderClass = nullptr;
    /// The holder of elements that have none of their own.
    TElement* (*programWide)() = nullptr;
};
void SetDefaultCodeTables(CodeTableHolder general, CodeTableHolder paradox, CodeTableHolder sqlite);

/// While one lives, what an element found as its code tables (Ciselnik) and its code books (ciselZarnoOwnEnt)
/// is kept for the element, and asking again does not walk up its owners. Only for a span in which no element
/// gains or loses such a holder or an owner, such as the statistics sets reading one compartment. A kept
/// answer whose asker or holder has been freed since is worked out again.
class KeptHolders {
public:
    KeptHolders();
    ~KeptHolders();
    KeptHolders(const KeptHolders&) = delete;
    KeptHolders& operator=(const KeptHolders&) = delete;

    enum class Kind { CodeTables, CodeBooks };
    /// The answer kept for the element, or null.
    static TElement* Find(const TObecnyLesniPrvek& asker, Kind kind);
    static void Keep(const TObecnyLesniPrvek& asker, Kind kind, TElement* found);

private:
    struct Answer {
        Ref<const TObecnyLesniPrvek> asker;
        Ref<TElement> found;
    };
    QHash<QPair<const TObecnyLesniPrvek*, int>, Answer> answers_;
    KeptHolders* outer_;
    static inline KeptHolders* current_ = nullptr;
};

} // namespace kib
