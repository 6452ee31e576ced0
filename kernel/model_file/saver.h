#pragma once

#include "kernel/model_file/value_stream.h"
#include "kernel/recursor.h"
#include "kernel/reflection/class_info.h"

#include <unordered_map>

namespace kib {

class SafeFile;

/// Walks the tree of its input, children first, numbering the elements and their classes. A descendant
/// writes what it is told in one format. Afterwards each element's ID is its number.
class TZarnoSaver : public TRecursor {
    KIB_CLASS(TZarnoSaver, TRecursor)

public:
    explicit TZarnoSaver(QString fileName = {});

    void DoIt() override;
    QString NumberToPropertyName(int number) override;
    bool QGoInside(TElement* element) override;
    bool QProcessAfter(TElement* element) override;
    void Process(TElement* element) override;

    QString FFileName;
    QString FComment;
    /// Leaves out the end marker.
    bool FNoMorwin = false;

protected:
    virtual void SaveInfo() = 0;
    /// Comes before the first element of the class.
    virtual void SaveClass(const ClassInfo& elementClass, int classNumber) = 0;
    /// One element: these are called in this order, with SaveValue or SaveElement for each stored property.
    virtual void NewElement(int classNumber, int elementNumber) = 0;
    virtual void SaveValue(const PropertyInfo& property, const Value& value) = 0;
    virtual void SaveElement(const PropertyInfo& property, TElement* referenced) = 0;
    virtual void SaveElements(std::span<const int> childNumbers) = 0;

    /// Called while the exception that one property raised is handled. True passes the property over; the
    /// base answers false, and the save fails.
    virtual bool PropertyFailed(const TElement& /*element*/, const PropertyInfo& /*property*/)
    {
        return false;
    }

    /// An element that is outside the tree, and so has to be written where it is referred to.
    bool NeedsEmbedding(const TElement& element) const;
    void Embed(TElement& element);
    /// Negative for an element whose record has not begun.
    int NumberOf(const TElement& element) const;

private:
    struct StoredProperty {
        const PropertyInfo* info;
        /// Whether a new element starts with 0 or empty, so that such a value can be left out.
        bool startsEmpty;
    };
    struct StoredClass {
        int number;
        std::vector<StoredProperty> properties;
    };

    const StoredClass& CheckClass(const ClassInfo& elementClass);
    void SaveProperties(TElement& element, const StoredClass& storedClass);
    std::vector<int> ChildNumbers(const TElement& element) const;
    void MarkAsPending(TElement& element);
    bool IsWritten(const TElement& element) const;
    void UpdateGauge();

    std::unordered_map<const ClassInfo*, StoredClass> classes_;
    /// By number. An ID is believed only if it leads back to its element here, so no earlier number misleads.
    std::vector<const TElement*> written_;
    /// The IDs of the tree's elements that the walk has not reached, and of entities that it is inside.
    int pendingMark_ = 0;
    int enteredMark_ = 0;
    int nesting_ = 0;
};

/// Writes a model file. If that fails it throws, and the file stays as it was.
class TStreamSaver : public TZarnoSaver {
    KIB_CLASS(TStreamSaver, TZarnoSaver)

public:
    using TZarnoSaver::TZarnoSaver;

    void DoIt() override;

protected:
    void SaveInfo() override;
    void SaveClass(const ClassInfo& elementClass, int classNumber) override;
    void NewElement(int classNumber, int elementNumber) override;
    void SaveValue(const PropertyInfo& property, const Value& value) override;
    void SaveElement(const PropertyInfo& property, TElement* referenced) override;
    void SaveElements(std::span<const int> childNumbers) override;

private:
    ValueWriter writer_;
    /// Set while DoIt runs.
    SafeFile* file_ = nullptr;
};

class TSave : public TStreamSaver {
    KIB_CLASS(TSave, TStreamSaver)

public:
    using TStreamSaver::TStreamSaver;
};

/// Runs a TSave.
void SaveModel(TElement& root, const QString& fileName, const QString& comment = {});

/// Writes the older form, in which each class writes its own fields. Its name is the file name.
class TSaver : public TRecursor {
    KIB_CLASS(TSaver, TRecursor)

public:
    explicit TSaver(const QString& fileName = "ZARNO.ZRN") { FName = fileName; }

    void DoIt() override;
    bool QProcessAfter(TElement* /*element*/) override { return true; }
    void Process(TElement* element) override;

private:
    ValueWriter writer_;
    int FIndex = 0;
};

} // namespace kib
