#include "app/geomtools/batch/script_helpers.h"

#include "app/shell/interaction/events.h"
#include "app/shell/main_tool/old_main_tool.h"
#include "draw/geometry/rect_entity.h"
#include "kernel/class_registry.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/prompt.h"
#include "script/command_line.h"

#include <QCoreApplication>
#include <QTimer>

#include <exception>

namespace kib {

namespace {

/// Runs the work on the main thread once the caller's DoIt has returned and the event loop comes round,
/// then says " Thread end!". An error is written to the protocol rather than lost.
void RunAfterwards(std::function<void()> work)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            PostProtocolLine(QString::fromUtf8(error.what()));
        } catch (...) {
            PostProtocolLine(QStringLiteral("Chyba při běhu na pozadí"));
        }
        TOldMainTool::onThreadTerminate();
    });
}

} // namespace

KIB_PUBLISH(TAllElementKiller, "T_GTools")
{
    p.Property("GlobalPath", &Self::GetGlobalPath, &Self::SetGlobalPath);
    p.Property("ElementClassName", &Self::GetElementClassName, &Self::SetElementClassName);
    p.Field("ConfirmText", &Self::FConfirmText);
}

void TAllElementKiller::SetGlobalPath(const QString& path)
{
    FGlobalPath = path;
    if (path.isEmpty())
        return;
    if (!FRYN)
        FRYN = New<TCommandLine>();
    FRYN->SetLine(path);
}

QString TAllElementKiller::GetElementClassName() const
{
    return FElementClass ? FElementClass->Name() : QString();
}

void TAllElementKiller::SetElementClassName(const QString& name)
{
    FElementClass = GetZarnoClass(name);
    if (!FElementClass)
        PostProtocolLine("ElementKiller - unknown class: " + name);
}

TEntity* TAllElementKiller::FindGlobalEntity()
{
    if (FGlobalPath.isEmpty())
        return nullptr;
    return FindZarnoEntity(this, FGlobalPath);
}

void TAllElementKiller::DoIt()
{
    Inherited::DoIt();
    TEntity* entity = FindGlobalEntity();
    if (!entity) {
        ShowMessage("Nemohu nalézt cestu: " + FGlobalPath);
        return;
    }
    if (Ask({.text = FConfirmText, .title = QStringLiteral("?")}) != Answer::Yes)
        return;
    int freed = 0;
    if (FElementClass) {
        const Ref<TEntity> target = entity;
        for (int index = entity->GetLastIndex(); index >= 0 && target; --index) {
            TElement* element = entity->Get(index);
            if (element && element->Class().InheritsFrom(*FElementClass)) {
                entity->FreeElement(element);
                ++freed;
            }
        }
    }
    if (freed > 0) {
        if (auto* rectEntity = As<TRectEntity>(entity))
            rectEntity->Update();
        PostMsgToOwners(tm_BreakAndReview);
        PostMsg(tm_ModelChanged);
    }
    ShowMessage("Bylo odstraněno celkem " + QString::number(freed) + " elementů");
}

KIB_PUBLISH(TShowMessage, "T_GTools")
{
    p.Field("Text", &Self::FText);
}

void TShowMessage::DoIt()
{
    Inherited::DoIt();
    ShowMessage(FText);
}

KIB_PUBLISH(TFree_, "T_GTools") {}

void TFree_::DoIt()
{
    Inherited::DoIt();
    const Ref<TElement> element = GetInput();
    RunAfterwards([element] {
        if (element)
            kib::Free(element.Get());
    });
}

KIB_PUBLISH(TRYN_, "T_GTools")
{
    p.Field("FileName", &Self::FFileName);
}

void TRYN_::DoIt()
{
    Inherited::DoIt();
    const Ref<TRYN_> self = this;
    RunAfterwards([self, fileName = FFileName] {
        const Owned<TCommandLine> interpreter = New<TCommandLine>();
        if (self)
            self->FCmd = interpreter.Get();
        interpreter->SetFileName(GetAbsolutePath(fileName));
        interpreter->DoIt();
    });
}

} // namespace kib
