#pragma once

#include "kernel/tool.h"

namespace kib {

/// The tools of one technology.
class TTools : public TEnvelopeEntity {
    KIB_CLASS(TTools, TEnvelopeEntity)
};

/// A tool that holds other tools: it can build them from its tool model, and frees those that quit.
class TTechnology : public TTool {
    KIB_CLASS(TTechnology, TTool)

public:
    TTools* GetTools();
    void SetTools(TTools* tools);
    bool NoTools() const { return ToolsCount() == 0; }
    int ToolsCount() const;
    /// The tools as they are now. One that is freed meanwhile reads as null.
    std::vector<Ref<TTool>> ToolList() const;
    /// Null outside the list.
    TTool* GetTool(int index) const;
    void PutTool(int index, TTool* tool);
    TTool* GetToolByName(const QString& name);

    virtual TTool* AddTool(TTool* tool);
    virtual TTool* InsertTool(int index, TTool* tool);
    virtual void RemoveTool(TTool* tool);
    virtual void FreeTool(TTool* tool);
    /// Null unless a tool class of exactly that name is registered.
    virtual TTool* CreateTool(const QString& className, const QString& name);
    /// A model that names no tool class is reported to the protocol and gives null.
    virtual TTool* CreateToolByModel(TToolModel* model);

    /// Like ExchangeFieldElement, for a field that names one of the tools.
    template <class T>
    void ExchangeFieldTool(Ref<T>& field, std::type_identity_t<T>* tool)
    {
        const Ref<T> replacement = tool;
        const bool replaces = field != nullptr;
        if (replaces)
            FreeTool(std::exchange(field, nullptr));
        field = replacement;
        if (field && (replaces || !GetTools()->Contains(field)))
            AddTool(field);
    }

    virtual TTool* GetActiveTool();
    virtual void SetActiveTool(TTool* tool);
    virtual int GetActiveToolIndex() { return FActiveToolIndex; }
    /// A position outside the list gives -1.
    virtual void SetActiveToolIndex(int index);

    bool IsPossibleToQuit() override;
    QStringList UnsavedWork() override;
    bool ReadyForZeroActivity() override;
    void EndZeroActivity() override;
    void CreateSelfByModel() override;
    void UpdateModel() override;
    void CreateDynamicPart() override;
    void DestroyDynamicPart() override;
    void on_tm_EndTask(TZarnoMessage& message, bool& handled) override;
    void Loaded() override;

protected:
    int FActiveToolIndex = 0;

private:
    Ref<TTools> FTools;
};

/// Runs its tools in turn, each on the output of the one before.
class TSeqTechnology : public TTechnology {
    KIB_CLASS(TSeqTechnology, TTechnology)

public:
    void DoIt() override;
};

/// Runs the tool at SelIndex, or else ElseTool.
class TSelectTechnology : public TTechnology {
    KIB_CLASS(TSelectTechnology, TTechnology)

public:
    void DoIt() override;
    void SetElseTool(TTool* tool);

    int FSelIndex = 0;

private:
    Ref<TTool> FElseTool;
};

/// The base of technologies that repeat.
class TIterateTechnology : public TTechnology {
    KIB_CLASS(TIterateTechnology, TTechnology)

public:
    void DoIt() override;
    virtual void TestIterace(bool& /*canIterate*/) {}
    virtual void Iterate() {}

    Ref<TOrdinalTool> FOrdinalTool;
};

} // namespace kib
