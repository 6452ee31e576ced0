#pragma once

#include "draw/interpret/script_entries.h"

namespace kib {

/// Says which interpret draws which element. It may have several passes, each with entries of its own, so
/// that areas are drawn first, then lines, then labels.
///
/// Its properties are a small editing language for scripts: New... and Find... choose the actual item,
/// Actual... read and change it, and each step leaves its result in Error.
class TInterpretScript : public TISClass {
    KIB_CLASS(TInterpretScript, TISClass)
public:
    enum EditError {
        kNoError = 0,
        kNotFound = 1,
        kUnknownClass = 2,
        /// Also left by a deletion.
        kNoActualItem = 3,
        kNoElement = 4,
        kNoInterpret = 5,
        kNoSuchPass = 8,
    };

    void Create() override;
    void Loaded() override;

    int GetPassesCount() const { return GetClassCount(TISInstances::StaticClass()); }
    void SetPassesCount(int count);
    int GetPass() const { return FPass; }
    /// Makes the first pass if there is none. An index out of range selects pass 0.
    void SetPass(int index);
    /// The entries of the current pass.
    TISInstances* GetInstances() override;

    /// The script itself stands for none.
    TISInstance* GetActualItem();

    void SetNewElement(TElement* element);
    void SetNewClass(TElementClass elementClass);
    void SetNewClassName(const QString& name);
    void SetNewClassAndInterpret(const ClassInfo& elementClass, TInterpret* interpret);

    void SetFindElement(TElement* element);
    /// Finds the nearest entry that covers the class.
    void SetFindClassName(const QString& name);
    void SetFindInterpretName(const QString& name);

    TElement* GetActualElement();
    void SetActualElement(TElement* element);
    QString GetActualClassName();
    void SetActualClassName(const QString& name);
    TInterpret* GetActualInterpret();
    void SetActualInterpret(TInterpret* interpret);
    QString GetActualInterpretName();
    /// Takes the name of an interpret class.
    void SetActualInterpretName(const QString& className);
    void DeleteActualItem();

    bool IsError() const { return FError > 0; }

    int FError = kNoError;
    /// Handed to each interpret that is set as the actual one.
    bool FNoRect = false;

protected:
    void SetCombineName() override;

private:
    void Select(TISInstance* found);
    TISInstance* ActualOrError();

    int FPass = 0;
    int statedPasses_ = 0;
    Ref<TISInstance> FActualItem;
};

} // namespace kib
