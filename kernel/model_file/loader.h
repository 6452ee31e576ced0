#pragma once

#include "kernel/reflection/class_info.h"
#include "kernel/tool.h"

namespace kib {

class TZarnoClass;
class TZarnoClassProperty;

/// What a source held that found no place in today's classes: a damaged file often still loads, without
/// these.
struct LoadLosses {
    /// Classes that are not registered; their elements are read as plain entities.
    int unknownClasses = 0;
    /// Properties that the class no longer has.
    int lostProperties = 0;
    /// Elements that no element of the tree took as its child, and that were freed.
    int lostElements = 0;

    bool Any() const { return unknownClasses + lostProperties + lostElements > 0; }
    /// In Czech, for the user.
    QString Text() const;
};

/// Rebuilds a tree of elements from a source that lists classes, then elements with their property values
/// and children. A descendant reads one format, and tells this class what it finds.
///
/// Differences between the source's classes and today's are tolerated and go to the protocol. Damage throws,
/// and then nothing that was read is left. The root becomes the output, which the caller owns.
class TZarnoLoader : public TTool {
    KIB_CLASS(TZarnoLoader, TTool)

public:
    explicit TZarnoLoader(QString fileName = {});

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    QString FFileName;
    /// If set, it is given every element that was read.
    Ref<TEntity> FContainerEntity;
    /// Of the last run.
    LoadLosses FLosses;

protected:
    /// The size of the source, in the units of UpdateGauge.
    virtual int GetGaugeMax() const = 0;
    virtual void LoadInfo() = 0;
    virtual void LoadAll() = 0;
    /// Throws an error that names the source and the place.
    [[noreturn]] virtual void Fail(const QString& reason) const = 0;

    void UpdateGauge(int position);

    /// The next class of the source, and then each of its properties in the source's order.
    void AddClass(const QString& name);
    void AddClassProperty(const QString& name, TTypeKind kind);

    /// An element whose record is being read. Records nest where a reference embeds its element.
    struct Record {
        const TZarnoClass* sourceClass;
        int number;
    };

    Record NewElement(int classNumber);
    const TZarnoClassProperty& PropertyOf(const Record& record, int propertyNumber) const;
    /// The value has the kind that the source gives the property. A descendant may take some values itself.
    virtual void SetProperty(const Record& record, const TZarnoClassProperty& property, const Value& value);
    /// The element that the record is reading; null once it has been discarded.
    TElement* ElementOf(const Record& record) const;
    /// Null, with a protocol line, unless an element of that number has been met.
    TElement* Referenced(const Record& record, const TZarnoClassProperty& property, int number);
    /// The element whose record ended last, as one that is embedded in this record.
    TElement* Embedded(const Record& record);
    void AddNextElement(const Record& record, int elementNumber);
    void EndElement(const Record& record);

private:
    /// Frees whatever has found no place when it goes.
    struct LoadedElement {
        Owned<TElement> element;
        /// The levels of the tree below it.
        int height = 0;
        bool complete = false;
        bool listed = false;
    };

    void Finish();
    void Discard();
    TQuickEntity* GetContainer();

    std::vector<LoadedElement> loaded_;
    std::vector<Owned<TZarnoClass>> classes_;
    /// Pairs of the referring and the embedded element's numbers.
    std::vector<std::pair<int, int>> embeddings_;
    /// The element whose record has not ended that the last reference named, until its property is set.
    Ref<TElement> openReference_;
    int FLastElementIndex = -1;
    int lastButOneIndex_ = -1;
    int lastPosition_ = 0;
    Ref<TQuickEntity> FContainer;
};

/// Reads a model file of either form.
class TStreamLoader : public TZarnoLoader {
    KIB_CLASS(TStreamLoader, TZarnoLoader)

public:
    using TZarnoLoader::TZarnoLoader;

    void DoIt() override;

protected:
    int GetGaugeMax() const override;
    void LoadInfo() override;
    void LoadAll() override;
    [[noreturn]] void Fail(const QString& reason) const override;
    virtual void UseOldLoader();
    /// Reads a class record: its name, its number and the names and kinds of its properties.
    virtual void LoadClass();
    /// Set while DoIt runs.
    ValueReader& Reader() const { return *reader_; }

private:
    void LoadElementRecord(int classNumber);
    void LoadProperties(const Record& record);
    Value LoadValue(const Record& record, const TZarnoClassProperty& property);
    void LoadElements(const Record& record);

    /// Set while DoIt runs.
    ValueReader* reader_ = nullptr;
    int nesting_ = 0;
};

class TLoad : public TStreamLoader {
    KIB_CLASS(TLoad, TStreamLoader)

public:
    using TStreamLoader::TStreamLoader;
};

/// The root of the file's tree. Throws, naming the file, if it is missing or damaged.
Owned<TElement> LoadModel(const QString& fileName, LoadLosses* losses = nullptr);
/// The same, but any failure gives null.
Owned<TElement> Load(const QString& fileName);

/// What the header of a model file says.
struct ModelFileInfo {
    QString FModul;
    QString FVersion;
    QString FComment;
    QString FErrorText = "OK";
};

class TZRNInfo : public TOwnerElement, public ModelFileInfo {
    KIB_CLASS(TZRNInfo, TOwnerElement)

public:
    QString FFileName;
    int FError = 0;
};

/// Reads only the header. Its errors: 1 no name, 2 no file, 3 the older form, 4 not a model file.
class TLoadZRNInfo : public TStreamLoader, public ModelFileInfo {
    KIB_CLASS(TLoadZRNInfo, TStreamLoader)

public:
    using TStreamLoader::TStreamLoader;

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    /// Whether the output is a TZRNInfo, which the caller owns.
    bool FReturnInfoElement = false;

private:
    void ReadHeader();
};

/// Reads the older form, in which each class reads its own fields. Its name is the file name.
class TLoader : public TTool {
    KIB_CLASS(TLoader, TTool)

public:
    explicit TLoader(const QString& fileName = "ZARNO.ZRN") { FName = fileName; }

    void DoIt() override;
};

} // namespace kib
