#pragma once

#include "app/forest/base/forest_element.h"

#include <algorithm>

/// Declares a collection that adds nothing to TypedSet. Like any class it needs its KIB_PUBLISH, and must be
/// registered for model files to load it:
///
///     KIB_FOREST_SET(TDilecMN, TDilec, "DIL");
///     KIB_PUBLISH(TDilecMN, "E_LesOdd") { p.Computed("Dilec", &TDilecMN::GetAktualniPrvek); }
#define KIB_FOREST_SET(Name, Element, prefix)                                                                \
    class Name : public ::kib::TypedSet<Element> {                                                           \
        KIB_CLASS(Name, ::kib::TLesniMnozina)                                                                \
                                                                                                             \
    public:                                                                                                  \
        Name() : TypedSet(QStringLiteral(prefix)) {}                                                         \
    }

namespace kib {

/// A run of equal elements in a sorted collection. An empty one stands where the value would be inserted.
struct ElementRun {
    int first = 0;
    int count = 0;

    bool operator==(const ElementRun&) const = default;
};

/// The compartments of a unit, the species rows of a storey, the rows of a code book: elements of one class,
/// each named by the collection's prefix and its own short name ("ODD 12"). One of them is current, so that
/// scripts and grids can walk the plan an element at a time. Concrete collections derive from TypedSet.
///
/// Properties are named at run time; one that an element lacks reads as empty or 0.
class TLesniMnozina : public TObecnyLesniPrvek {
    KIB_CLASS(TLesniMnozina, TObecnyLesniPrvek)

public:
    TLesniMnozina();

    /// Null takes elements of any class, but cannot create one.
    const ClassInfo* FClass = nullptr;
    QString FPredponaName;
    /// Adding an element frees the one before it: a unit keeps only one compartment in memory.
    bool FNechavatJenJedenPrvek = false;
    /// The short name of the element that was current before the last change.
    QString FJmenoStarehoPrvku;

    /// Made in one allocation, since every new element is named through it. Two characters of room let a
    /// designation that is then aligned ("BK" to "BK ", "1a" to " 1a") rename the element in place.
    QString FullName(const QString& shortName) const
    {
        const qsizetype size = FPredponaName.size() + 1 + shortName.size();
        // The text is written into its block as it is allocated, with its length set at once.
        const auto block = QTypedArrayData<char16_t>::allocate(size + 2);
        QChar* out =
            std::copy(FPredponaName.cbegin(), FPredponaName.cend(), reinterpret_cast<QChar*>(block.second));
        *out++ = u' ';
        *std::copy(shortName.cbegin(), shortName.cend(), out) = u'\0';
        return QString(QString::DataPointer(block, size));
    }
    QString ShortName(const TElement& element) const
    {
        return element.GetName().mid(FPredponaName.size() + 1);
    }
    /// Whether the name is the full name of that short name: compared as FindElementName compares names,
    /// and as it stands.
    bool IsFullNameOf(QStringView name, QStringView shortName) const;
    bool HasFullName(QStringView name, QStringView shortName) const
    {
        // Compared in place, as the names are short, as runs of code units.
        const qsizetype prefix = FPredponaName.size();
        if (name.size() != prefix + 1 + shortName.size())
            return false;
        const char16_t* const at = name.utf16();
        const char16_t* const own = reinterpret_cast<const char16_t*>(FPredponaName.constData());
        return std::equal(own, own + prefix, at) && at[prefix] == u' ' &&
               std::equal(shortName.utf16(), shortName.utf16() + shortName.size(), at + prefix + 1);
    }

    // Adding and removing. A new element becomes current.

    /// Prefixes the name. An element of a foreign class is refused, and the user told.
    void AddElement(TElement* element) override;
    /// Creates an element of that short name. If there is one already, nothing is created and none is
    /// current.
    virtual void SetNovyPrvek(const QString& shortName);
    /// Always creates one. The name may have the prefix.
    virtual void SetNovyPrvekVzdy(const QString& name);
    /// The full name made of a short name with a collection's prefix, which the caller keeps between calls.
    struct SharedName {
        QString prefix;
        QString shortName;
        /// Null where the collection keeps the short name as it is.
        QString fullName;
    };
    /// What SetNovyPrvekVzdy of this class does with a short name, where the caller keeps its full name in
    /// `shared`: that is made again where it was made of another prefix or short name, and the new element
    /// takes it as it stands, so that the elements made after one short name share one text.
    void AddNewSharingName(const QString& shortName, SharedName& shared);
    virtual void SetNovyNeboAktualniPrvek(const QString& shortName);
    /// The elements stay in `other` too.
    void pripojLesniMnozinu(TLesniMnozina* other);
    void SmazVsechnyPrvkyVMnozine();
    /// Frees nothing: for a collection whose elements have another owner.
    void OdpojVsechnyPrvkyVMnozine();

    // The current element. It need not be in the collection; when it is freed, none is current.

    TElement* GetAktualniPrvek() const { return FAktualniPrvek; }
    void SetAktualniPrvek(TElement* element);
    /// Where none is current: the element "Vzdy", created if need be ...
    TElement* AktualniPrvekVzdy();
    /// ... the first element, and "Vzdy" only in an empty collection ...
    TElement* AktualniPrvekVzdyN();
    /// ... the last element, and null in an empty collection.
    TElement* AktualniPrvekKdyzJe();
    /// "PrvekNeni" unless an element of the collection is current.
    QString GetJmenoAktualnihoPrvku() const;
    virtual void SetJmenoAktualnihoPrvku(const QString& shortName);
    /// 0 when none is current, -1 for one outside the collection.
    int PoradiAktualnihoPrvku() const;
    void IncAktualniPrvek();
    void DecAktualniPrvek();
    bool AktualniPrvekJeVMnozine() const { return Contains(FAktualniPrvek); }

    // Reading.

    /// The first element of the full name, as FindElementName finds it, without making the name.
    TElement* prvekDleJmena(const QString& shortName);
    bool PrvekJeVMnozine(TElement* element) const { return Contains(element); }
    int PocetPrvku() const;
    int SelektPocet() const;
    /// A blank element outside the collection, to stand for a row that does not exist.
    TElement* GetPrazdny();

    // One property of all elements. Where a number is needed, another value throws ConvertError.

    double Suma(const QString& property);
    /// The first of those with the greatest value.
    TElement* MaxPrvek(const QString& property);
    /// The values that are not blank.
    QString ZaSebouStr(const QString& property, const QString& separator);
    /// The values as numbers of `precision` significant digits with `decimals` decimals.
    QString ZaSebouStrFlo(const QString& property, const QString& separator, int precision, int decimals);
    void VyplnHromadneHodnotu(const QString& property, const QString& value);
    /// Hands the pieces of a list to the elements in turn, creating those that are missing.
    void SetStringNasobnychHodnot(const QString& property, const QString& list, QChar separator);
    /// The same with short names.
    void SetStringNasobnychPrvku(const QString& list, QChar separator);

    // Searching in any order. Values are compared trimmed and blind to the case of a to z.

    /// The current element if it matches, else the last that does.
    TElement* PrvekPodleHodnotyProperty(const QString& property, const QString& value);
    /// The same, showing each comparison to the user.
    TElement* PrvekPodleHodnotyPropertyKontrolneVypisuj(const QString& property, const QString& value);
    /// The first that matches.
    TElement* PrvekPodleHodnotyPropertyOdZadu(const QString& property, const QString& value);
    int PocetPrvkuPodleHodnotyProperty(const QString& property, const QString& value);
    bool HodnotaPropertyExistuje(const QString& property, const QString& value);
    /// The matches stay here and are added to `result` too.
    void VsechnyPrvkyPodlePropertyString(const QString& property, const QString& value,
                                         TLesniMnozina* result);
    /// The wanted property of the last match; "*" when there is none, "*0" in an empty collection.
    QString jakoPodleCiselniku(const QString& property, const QString& value, const QString& wantedProperty);
    /// The first element behind `after` whose value contains the text, which must not be empty.
    TElement* NajdiSubstrVProperte(const QString& property, const QString& text, TElement* after);
    TElement* NajdiSubstrVPropertach(const QString& property1, const QString& text1, const QString& property2,
                                     const QString& text2, TElement* after);

    // Sorting. Texts are folded: trimmed, without diacritics, then ordered by character codes. Equal elements
    // keep their order in a descending sort and reverse it in an ascending one. The last element becomes
    // current.

    void setridPodlePropertyString(const QString& property, bool ascending);
    void setridPodlePropertyLongInt(const QString& property, bool ascending);

    // Searching a collection that is sorted ascending. The nearest element is the last whose value is not
    // greater than the one sought, else the first; an empty collection gives -1 or null.

    /// By folded texts.
    int GetNejblizsiPoradiIPodleSetridenePropertyString(const QString& property, const QString& value);
    TElement* GetNejblizsiPrvekPodleSetridenePropertyString(const QString& property, const QString& value);
    /// Adds those whose trimmed value is the trimmed one sought.
    void VsechnyPrvkyPodleSetridenePropertyString(const QString& property, const QString& value,
                                                  TLesniMnozina* result);
    /// By texts as they are. The current element is taken if it has the value.
    int GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(const QString& property, const QString& value);
    ElementRun PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyString(const QString& property,
                                                                         const QString& value);
    /// Makes the element with the value current, or else appends a blank one for the caller to fill.
    void nastavNeboVytvorAktualDleProperty(const QString& property, const QString& value);
    /// By integers.
    int GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(const QString& property, int value);
    TElement* GetNejblizsiPrvekPodleSetridenePropertyLongInt(const QString& property, int value);
    ElementRun PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt(const QString& property, int value);
    /// The nearest position up to `index` that has exactly the value, else the first behind it, else 0. A
    /// negative index is handed back.
    int GetNejblizsiPredchazejiciIndexHledaneHodnoty(const QString& property, const QString& value,
                                                     int index);
    bool ExistujePredchazejiciIndexHledaneHodnoty(const QString& property, const QString& value, int index);

    // A collection with a model file of its own (block_file.h), which several computers may share.

    QString FAdresaZrnu;
    /// Whether writing takes the lock beside the file. A lock of another computer is taken only if the user
    /// says so.
    bool FKontrolovatSdileni = false;

    bool GetPouzeCteni() const { return FPouzeCteni; }
    /// Gives up or takes the lock. The collection stays read-only when the user leaves it to its holder.
    void SetPouzeCteni(bool readOnly);
    void OdhlasSeZeZapisu();
    /// Answers whether the file was written; it is not while the collection is read-only.
    bool UlozDoZrnuPodleAdresy(int backups);

protected:
    /// Always creates. The name may have the prefix, or be empty. Null if an override of AddElement declines.
    TElement* AddNewElement(const QString& name);
    /// Always creates one named FullName(shortName).
    TElement* AddNewShort(const QString& shortName);
    /// What SetJmenoAktualnihoPrvku and then, where none is current, SetNovyPrvek of this class do, with one
    /// look-up: the element of the short name becomes current, or else a new one of it.
    void SelectOrAddShort(const QString& shortName);

private:
    /// As name.startsWith(FPredponaName), without a call for the usual names.
    bool HasPrefix(const QString& name) const;
    const ClassInfo& ElementClass() const;
    int IndexOfCurrent() const;
    void MoveCurrent(int step);

    Ref<TElement> FAktualniPrvek;
    Owned<TElement> FPrazdny;
    /// The full name that AddNewSharingName gives the element that it makes, and the short name of it.
    const QString* sharedFullName_ = nullptr;
    const QString* sharedShortName_ = nullptr;
    /// Where the current element stood when last asked for, so that walking a long collection takes no
    /// searches.
    mutable int currentIndexHint_ = 0;
    bool FPouzeCteni = false;
};

/// The base of the concrete collections: it fixes the class of the elements and hands them out in their type.
/// To reflection it does not exist, so a collection names TLesniMnozina as its parent:
///
///     class TEtazMN : public TypedSet<TEtaz> {
///         KIB_CLASS(TEtazMN, TLesniMnozina)
///     public:
///         TEtazMN() : TypedSet(QStringLiteral("ETAZ")) {}
template <class T>
class TypedSet : public TLesniMnozina {
public:
    /// The elements as they are now; the collection may change while the answer is walked.
    std::vector<T*> Items() const { return ElementsOf<T>(); }
    T* At(int index) const { return As<T>(Get(index)); }
    /// Always creates an element, with the short name if one is given.
    T* AddNew(const QString& shortName = {}) { return As<T>(AddNewShort(shortName)); }

    T* GetAktualniPrvek() const { return As<T>(TLesniMnozina::GetAktualniPrvek()); }
    T* AktualniPrvekVzdy() { return As<T>(TLesniMnozina::AktualniPrvekVzdy()); }
    T* AktualniPrvekVzdyN() { return As<T>(TLesniMnozina::AktualniPrvekVzdyN()); }
    T* AktualniPrvekKdyzJe() { return As<T>(TLesniMnozina::AktualniPrvekKdyzJe()); }
    T* GetPrazdny() { return As<T>(TLesniMnozina::GetPrazdny()); }
    T* prvekDleJmena(const QString& shortName) { return As<T>(TLesniMnozina::prvekDleJmena(shortName)); }
    T* MaxPrvek(const QString& property) { return As<T>(TLesniMnozina::MaxPrvek(property)); }
    T* PrvekPodleHodnotyProperty(const QString& property, const QString& value)
    {
        return As<T>(TLesniMnozina::PrvekPodleHodnotyProperty(property, value));
    }

protected:
    explicit TypedSet(QString prefix)
    {
        FClass = &T::StaticClass();
        FPredponaName = std::move(prefix);
    }
};

} // namespace kib
