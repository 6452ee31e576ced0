#include "kernel/technology.h"

#include "kernel/class_registry.h"
#include "kernel/models/element_model.h"
#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TTools, "Tools") {}

KIB_PUBLISH(TTechnology, "Tools")
{
    p.Property("ActiveTool", &TTechnology::GetActiveTool, &TTechnology::SetActiveTool).NotStored();
    p.Command("ToolToAdd", &TTechnology::AddTool);
    p.Command("NewToolByModel", &TTechnology::CreateToolByModel);
    p.Command("ToolToFree", &TTechnology::FreeTool);
    p.Command("ToolToRemove", &TTechnology::RemoveTool);

    p.Property("Tools", &TTechnology::GetTools, &TTechnology::SetTools).Public();
    p.Property("ActiveToolIndex", &TTechnology::GetActiveToolIndex, &TTechnology::SetActiveToolIndex)
        .Public();
    p.Computed("NoTools", &TTechnology::NoTools).Public();
}

KIB_PUBLISH(TSeqTechnology, "Tools") {}

KIB_PUBLISH(TSelectTechnology, "Tools")
{
    p.Field("SelIndex", &TSelectTechnology::FSelIndex);
    p.Property("ElseTool", &TSelectTechnology::FElseTool, &TSelectTechnology::SetElseTool);
}

KIB_PUBLISH(TIterateTechnology, "Tools")
{
    p.Field("OrdinalTool", &TIterateTechnology::FOrdinalTool).Public();
}

TTools* TTechnology::GetTools()
{
    if (!FTools)
        FTools = Add<TTools>();
    return FTools;
}

void TTechnology::SetTools(TTools* tools)
{
    if (tools != FTools)
        ExchangeFieldElement(FTools, tools);
}

void TTechnology::Loaded()
{
    Inherited::Loaded();
    if (!FTools)
        FTools = FindElementClass<TTools>();
}

int TTechnology::ToolsCount() const
{
    return FTools ? FTools->Count() : 0;
}

std::vector<Ref<TTool>> TTechnology::ToolList() const
{
    if (!FTools)
        return {};
    const std::vector<TTool*> tools = FTools->ElementsOf<TTool>();
    return {tools.begin(), tools.end()};
}

TTool* TTechnology::GetTool(int index) const
{
    return index >= 0 && index < ToolsCount() ? As<TTool>(FTools->Get(index)) : nullptr;
}

void TTechnology::PutTool(int index, TTool* tool)
{
    GetTools()->Put(index, tool);
}

TTool* TTechnology::GetToolByName(const QString& name)
{
    return FTools ? As<TTool>(FTools->FindElementName(name)) : nullptr;
}

TTool* TTechnology::AddTool(TTool* tool)
{
    GetTools()->AddElement(tool);
    return tool;
}

TTool* TTechnology::InsertTool(int index, TTool* tool)
{
    GetTools()->InsertElement(index, tool);
    return tool;
}

void TTechnology::RemoveTool(TTool* tool)
{
    GetTools()->RemoveElement(tool);
}

void TTechnology::FreeTool(TTool* tool)
{
    GetTools()->FreeElement(tool);
}

TTool* TTechnology::CreateTool(const QString& className, const QString& name)
{
    const ClassInfo* toolClass = GetZarnoClass(className);
    if (!toolClass || !toolClass->InheritsFrom<TTool>())
        return nullptr;
    return static_cast<TTool*>(GetTools()->AddNamed(*toolClass, name));
}

TTool* TTechnology::CreateToolByModel(TToolModel* model)
{
    if (!model || model->FElementClassName.isEmpty())
        return nullptr;
    const ClassInfo* toolClass = GetZarnoClass(model->FElementClassName);
    if (!toolClass) {
        PostTextMsg(tm_AddToProtocol, "Unknown class: " + model->FElementClassName);
        return nullptr;
    }
    if (!toolClass->InheritsFrom<TTool>()) {
        PostTextMsg(tm_AddToProtocol, "Class: " + model->FElementClassName + " is not a Tool");
        return nullptr;
    }

    Owned<TTool> tool = OwnedAs<TTool>(toolClass->New());
    tool->SetName(model->GetName());
    AddTool(tool);
    if (!model->FAttachToPropertyName.isEmpty())
        SetPropertyByName(model->FAttachToPropertyName, tool.Get());
    if (tool) {
        tool->SetSelfModel(model);
        tool->CreateSelfByModel();
    }
    return tool.Release();
}

TTool* TTechnology::GetActiveTool()
{
    return GetTool(GetActiveToolIndex());
}

void TTechnology::SetActiveTool(TTool* tool)
{
    SetActiveToolIndex(FTools ? FTools->IndexOf(tool) : -1);
}

void TTechnology::SetActiveToolIndex(int index)
{
    FActiveToolIndex = index >= 0 && index < ToolsCount() ? index : -1;
}

bool TTechnology::IsPossibleToQuit()
{
    return std::ranges::all_of(ToolList(), [](TTool* tool) { return !tool || tool->IsPossibleToQuit(); });
}

QStringList TTechnology::UnsavedWork()
{
    QStringList work;
    for (TTool* tool : ToolList()) {
        if (tool)
            work += tool->UnsavedWork();
    }
    // A tool may be reached through more than one of its owners.
    work.removeDuplicates();
    return work;
}

bool TTechnology::ReadyForZeroActivity()
{
    // Every tool is asked, even after a refusal: each must know that a quiet moment is wanted.
    bool ready = Inherited::ReadyForZeroActivity();
    for (TTool* tool : ToolList()) {
        if (tool && !tool->ReadyForZeroActivity())
            ready = false;
    }
    return ready;
}

void TTechnology::EndZeroActivity()
{
    Inherited::EndZeroActivity();
    if (FTools)
        FTools->ForEach<TTool>([](TTool& tool) { tool.EndZeroActivity(); });
}

void TTechnology::CreateSelfByModel()
{
    Inherited::CreateSelfByModel();
    if (!FDynamicTool)
        CreateDynamicPart();
}

void TTechnology::UpdateModel()
{
    Inherited::UpdateModel();
    if (FTools)
        FTools->ForEach<TTool>([](TTool& tool) { tool.UpdateModel(); });
}

void TTechnology::CreateDynamicPart()
{
    TToolModel* model = GetSelfModel();
    if (model && !model->NoModelTools())
        model->GetModelTools()->ForEach<TToolModel>([this](TToolModel& tool) { CreateToolByModel(&tool); });
}

void TTechnology::DestroyDynamicPart()
{
    UpdateModel();
    if (FTools)
        FTools->FreeAll();
}

void TTechnology::on_tm_EndTask(TZarnoMessage& message, bool& handled)
{
    handled = true;
    if (auto* tool = As<TTool>(message.FSender))
        FreeTool(tool);
}

void TSeqTechnology::DoIt()
{
    Inherited::DoIt();
    const std::vector<Ref<TTool>> tools = ToolList();
    for (int i = 0; i < std::ssize(tools); ++i) {
        const Ref<TTool>& tool = tools[i];
        if (!tool)
            continue;
        SetActiveToolIndex(i);
        tool->SetParameters(GetParameters());
        tool->SetInput(GetInput());
        tool->DoIt();
        SetOutput(tool ? tool->GetOutput() : nullptr);
        SetInput(GetOutput());
    }
}

void TSelectTechnology::DoIt()
{
    const Ref<TTool> tool = GetTool(FSelIndex) ? GetTool(FSelIndex) : FElseTool.Get();
    if (!tool)
        return;
    tool->SetInput(GetInput());
    tool->DoIt();
    SetOutput(tool ? tool->GetOutput() : nullptr);
}

void TSelectTechnology::SetElseTool(TTool* tool)
{
    if (!tool)
        return;
    FElseTool = tool;
    // A model file lists it among the children as well.
    if (!Contains(tool) && !IsRestoringProperties())
        AddElement(tool);
}

void TIterateTechnology::DoIt()
{
    Inherited::DoIt();
    bool canIterate = false;
    TestIterace(canIterate);
}

} // namespace kib
