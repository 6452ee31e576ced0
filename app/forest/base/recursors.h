#pragma once

#include "kernel/recursor.h"

/// Walks that answer one question about a tree of forest elements. Each element, the input included, is
/// processed before its children. A recursor is run once, most simply by Walk:
///
///     const int rows = Walk<TPocetPrvku>(unit, &TDrevina::StaticClass())->FPocetElement;
namespace kib {

class TIntegerListElement;

/// Makes a recursor of the arguments, runs it over the tree, and answers it with its results.
template <class Recursor, class... Arguments>
Owned<Recursor> Walk(TElement& root, Arguments&&... arguments)
{
    Owned<Recursor> recursor = New<Recursor>(std::forward<Arguments>(arguments)...);
    recursor->SetInput(&root);
    recursor->DoIt();
    return recursor;
}

/// A walk that changes the tree, and so takes all of it.
class WholeTreeRecursor : public TRecursor {
public:
    bool QProcessBefore(TElement* /*element*/) override { return true; }
};

/// A walk that sums or counts. What the user has deleted is no part of the plan, so it leaves out the deleted
/// sets.
class LiveTreeRecursor : public TRecursor {
public:
    bool QProcessBefore(TElement* element) override;
    bool QGoInside(TElement* element) override { return !element->NoElements() && QProcessBefore(element); }
};

/// A value that is no number throws ConvertError.
class TSumaPodleProperty : public LiveTreeRecursor {
    KIB_CLASS(TSumaPodleProperty, TRecursor)

public:
    explicit TSumaPodleProperty(QString property = {}) : FPropertaStr(std::move(property)) {}
    void Process(TElement* element) override;

    QString FPropertaStr;
    double FSuma = 0;
};

/// The area of thinnings and cleanings in stands up to 40 years of age.
class TSumVychovaDo40LET : public TSumaPodleProperty {
    KIB_CLASS(TSumVychovaDo40LET, TSumaPodleProperty)

public:
    void Process(TElement* element) override;
};

/// Joins the distinct values of a property in the order met.
class TSumRetezecPodleProperty : public LiveTreeRecursor {
    KIB_CLASS(TSumRetezecPodleProperty, TRecursor)

public:
    explicit TSumRetezecPodleProperty(QString property = {}, QString separator = {})
        : FPropertaStr(std::move(property)), FOddelovac(std::move(separator))
    {
    }
    void Process(TElement* element) override;

    QString FPropertaStr;
    QString FOddelovac;
    QString FRetezec;
};

/// Adds the distinct integer values of a property to its output, each named by its text.
class TVytvorSeznamPodleProperty : public LiveTreeRecursor {
    KIB_CLASS(TVytvorSeznamPodleProperty, TRecursor)

public:
    explicit TVytvorSeznamPodleProperty(QString property = {}, TIntegerListElement* output = nullptr);
    void Process(TElement* element) override;

    QString FPropertaStr;
};

/// Counts the elements of a class.
class TPocetPrvku : public LiveTreeRecursor {
    KIB_CLASS(TPocetPrvku, TRecursor)

public:
    explicit TPocetPrvku(const ClassInfo* elementClass) : FClass(elementClass) {}
    void Process(TElement* element) override;

    const ClassInfo* FClass;
    int FPocetElement = 0;
};

/// Counts those without children. An empty collection of species rows is a clearing.
class TPocetHolin : public TPocetPrvku {
    KIB_CLASS(TPocetHolin, TPocetPrvku)

public:
    using TPocetPrvku::TPocetPrvku;
    void Process(TElement* element) override;
};

/// Counts the elements of a class once for each owner, or owner's owner, of another class.
class TPocetPrvkuVEntite : public LiveTreeRecursor {
    KIB_CLASS(TPocetPrvkuVEntite, TRecursor)

public:
    TPocetPrvkuVEntite(const ClassInfo* elementClass, const ClassInfo* ownerClass)
        : FClass(elementClass), FEntiClass(ownerClass)
    {
    }
    void Process(TElement* element) override;

    const ClassInfo* FClass;
    const ClassInfo* FEntiClass;
    int FPocetElement = 0;
};

/// Sets a property wherever it exists.
class TNastavHodnotuProperty : public WholeTreeRecursor {
    KIB_CLASS(TNastavHodnotuProperty, TRecursor)

public:
    explicit TNastavHodnotuProperty(QString property = {}, QString value = {})
        : FPropertaStr(std::move(property)), FHodnotaStr(std::move(value))
    {
    }
    void Process(TElement* element) override;

    QString FPropertaStr;
    QString FHodnotaStr;
};

/// Frees the elements of a class below its input.
class TMazacTridy : public WholeTreeRecursor {
    KIB_CLASS(TMazacTridy, TRecursor)

public:
    explicit TMazacTridy(const ClassInfo* elementClass) : FClass(elementClass) {}
    void Process(TElement* element) override;

    const ClassInfo* FClass;
};

/// Runs a grouping tool (TGroupper), which it does not own, on every entity.
class TRecurursivniGroupper : public WholeTreeRecursor {
    KIB_CLASS(TRecurursivniGroupper, TRecursor)

public:
    explicit TRecurursivniGroupper(TTool* groupper) : FGroupper(groupper) {}
    void Process(TElement* element) override;

    Ref<TTool> FGroupper;
};

} // namespace kib
