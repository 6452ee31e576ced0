/*
 * Keeps track of the current world and brings messages and exceptions to it. A world opened by a
 * TWorldScope comes before the global one, which is the first registered unless SetWorld chose
 * another. RouteMessage finds a world from the receiver, the sender or the current world and
 * delivers only if that world is registered; delivery then runs inside a scope of its own, so
 * whatever the handler calls sees the right world. The application's settings and the life cycle
 * watch are published too, and all worlds share them.
 */
#include "kernel/world.h"

#include "kernel/class_records.h"
#include "kernel/models/system_register.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/path_utils.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <QCoreApplication>

namespace kib {
namespace {

// The fallback when no scope is open. The scoped world below is set only through TWorldScope and
// cleared early if that world is destroyed.
Ref<TWorld> globalWorld;
Ref<TWorld> scopedWorld;
// Plain pointers, so a world has to be unregistered before it goes; TWorld::Destroy does that.
QList<TWorld*> registeredWorlds;

/// The watch stands in the middle of its month, clear of dates that begin or end one.
constexpr int kWatchDay = 14;

int WatchYear(TWorld&)
{
    // A watch time of 0 means none is set, so it reads as year 0 and not as the year of date 0.
    return Life_Cycle_WatchTime == 0 ? 0 : YearOf(Life_Cycle_WatchTime);
}

int WatchMonth(TWorld&)
{
    return Life_Cycle_WatchTime == 0 ? 0 : MonthOf(Life_Cycle_WatchTime);
}

void SetWatchYear(TWorld&, int year)
{
    // Puts the month to December whatever it was: 2024 gives 14 December 2024. To set both, write
    // the year first and then the month.
    Life_Cycle_WatchTime = year == 0 ? 0 : EncodeDate(year, 12, kWatchDay);
}

void SetWatchMonth(TWorld&, int month)
{
    // Without a watch time there is no year to keep, so the month is ignored, as is one outside 1
    // to 12.
    if (month >= 1 && month <= 12 && Life_Cycle_WatchTime != 0)
        Life_Cycle_WatchTime = EncodeDate(YearOf(Life_Cycle_WatchTime), month, kWatchDay);
}

QString WatchText(TWorld&)
{
    return DateTimeToStr(Life_Cycle_WatchTime);
}

void SetWatchText(TWorld&, const QString& text)
{
    const std::optional<TDateTime> iso = TryIsoToDateTime(text);
    // Text that neither form can read clears the watch time.
    Life_Cycle_WatchTime = iso ? *iso : TryStrToDateTime(text).value_or(0);
}

template <class V>
void PublishGlobal(Publisher<TWorld>& p, const char* name, V& variable)
{
    // The lambdas hold a reference, so the variable must outlive the publisher. They ignore the
    // world passed in: a value written through one world is seen through every other.
    p.Property(
        name, [&variable](TWorld&) { return variable; }, [&variable](TWorld&, V value) { variable = value; });
}

template <class T, class V>
void PublishApplicationField(Publisher<T>& p, const char* name, V TApplication::*field)
{
    // The object passed in is ignored, which lets TApplication and TWorld publish the same field,
    // as with "Title" and "ApplicTitle".
    const auto get = [field](T&) { return Application().*field; };
    const auto set = [field](T&, V value) {
        Application().*field = value;
        // Called after the write, so that the callback already finds the new value; it may be
        // unset.
        if (Application().changed)
            Application().changed();
    };
    p.Property(name, get, set).NotStored();
}

void ShowUncaught(const std::exception& error)
{
    ReportFailure();
    ShowMessage("World Level Error :" + ErrorText(error));
}

} // namespace

KIB_PUBLISH(TApplication, "Worlds")
{
    PublishApplicationField(p, "Title", &TApplication::FTitle);
    PublishApplicationField(p, "HelpFile", &TApplication::FHelpFile);
    PublishApplicationField(p, "Hint", &TApplication::FHint);
    p.Computed("MainForm", &TApplication::FMainForm);
}

KIB_PUBLISH(TObjectModel, "Worlds") {}
KIB_PUBLISH(TWorkPlace, "Worlds") {}

KIB_PUBLISH(TWorld, "Worlds")
{
    p.Computed("Application", [](TWorld&) { return &Application(); });
    p.Computed("ApplicExeName", [](TWorld&) { return QCoreApplication::applicationFilePath(); });
    p.Computed("ApplicDir", [](TWorld&) { return ExecPath(); });
    PublishApplicationField(p, "ApplicHelpFile", &TApplication::FHelpFile);
    PublishApplicationField(p, "ApplicHint", &TApplication::FHint);
    PublishApplicationField(p, "ApplicShowHint", &TApplication::FShowHint);
    PublishApplicationField(p, "ApplicHintColor", &TApplication::FHintColor);
    PublishApplicationField(p, "ApplicHintPause", &TApplication::FHintPause);
    PublishApplicationField(p, "ApplicTitle", &TApplication::FTitle);
    p.Computed("ApplicMainForm", [](TWorld&) { return Application().FMainForm; });
    p.Command("TestElement", [](TWorld&, TElement* element) { TestedElement = element; });

    // The parts are stored as children.
    p.Property("MainTool", &TWorld::GetMainTool, &TWorld::SetMainTool).NotStored();
    p.Property("SystemRegister", &TWorld::GetSysReg, &TWorld::SetSysReg).NotStored();
    p.Property("WorkPlace", &TWorld::GetWorkPlace, &TWorld::SetWorkPlace).NotStored();
    p.Property("ObjectModel", &TWorld::GetObjectModel, &TWorld::SetObjectModel).NotStored();
    p.Computed("ObjectClasses", &TWorld::GetObjectClasses);
    p.Field("UID", &TWorld::FUID);

    PublishGlobal(p, "LifeCycleWatch", Life_Cycle_Watch);
    PublishGlobal(p, "LifeCycleWatchTime", Life_Cycle_WatchTime);
    p.Property("LifeCycleWatchTimeYear", WatchYear, SetWatchYear).NotStored();
    p.Property("LifeCycleWatchTimeMonth", WatchMonth, SetWatchMonth).NotStored();
    p.Property("LifeCycleWatchTimeString", WatchText, SetWatchText).NotStored();
}

TApplication& Application()
{
    // Built on the first call, so it exists whenever a published getter asks for it.
    static TApplication application;
    return application;
}

void TWorld::Destroy()
{
    // Must come before the inherited Destroy: from here on World() and RouteMessage no longer find
    // this world while it is being taken apart.
    UnregisterWorld(this);
    if (scopedWorld == this)
        scopedWorld = nullptr;
    Inherited::Destroy();
}

void TWorld::SetMainTool(TTechnology* tool)
{
    // Writing the current tool back is no change and must not start an exchange; the setters below
    // follow the same rule.
    if (tool != FMainTool)
        ExchangeFieldElement(FMainTool, tool);
}

TSystemRegister* TWorld::GetSysReg()
{
    return NamedPart(FSystemRegister, "System register");
}

void TWorld::SetSysReg(TSystemRegister* systemRegister)
{
    if (systemRegister != FSystemRegister)
        ExchangeFieldElement(FSystemRegister, systemRegister);
}

TObjectModel* TWorld::GetObjectModel()
{
    return NamedPart(FObjectModel, "Object model");
}

void TWorld::SetObjectModel(TObjectModel* model)
{
    if (model != FObjectModel)
        ExchangeFieldElement(FObjectModel, model);
}

TWorkPlace* TWorld::GetWorkPlace()
{
    return NamedPart(FWorkPlace, "Work place");
}

void TWorld::SetWorkPlace(TWorkPlace* workPlace)
{
    if (workPlace != FWorkPlace)
        ExchangeFieldElement(FWorkPlace, workPlace);
}

TZarnoClasses* TWorld::GetObjectClasses()
{
    return &ZarnoClasses();
}

void TWorld::DeliverMessage(TZarnoMessage& message)
{
    // Stays open through the catch block as well, so ReportException finds this world and calls
    // its own HandleException.
    const TWorldScope scope(this);
    // The main tool stands in for a missing receiver; without one too, the message is dropped
    // silently.
    if (!message.FReceiver)
        message.FReceiver = FMainTool;
    if (!message.FReceiver)
        return;
    try {
        bool handled = false;
        message.FReceiver->HandleMessage(message, handled);
    } catch (const std::exception& error) {
        ReportException(error);
    }
}

void TWorld::HandleException(const std::exception& error)
{
    ShowUncaught(error);
}

// Saves the old world and installs the new one in one step. Scopes must end in the reverse order
// of their opening, as local objects do, or the wrong world is restored.
TWorldScope::TWorldScope(TWorld* world) : FPreviousWorld(std::exchange(scopedWorld, world)) {}

TWorldScope::~TWorldScope()
{
    scopedWorld = FPreviousWorld;
}

TWorld* World()
{
    return scopedWorld ? scopedWorld : globalWorld;
}

TWorld& ScopedWorld()
{
    // Unlike World(), this does not fall back to the global world.
    if (!scopedWorld)
        throw Error("No active Zarno world scope");
    return *scopedWorld;
}

TWorld* WorldOf(TElement* element)
{
    return element ? element->FindClassInOwners<TWorld>() : nullptr;
}

TWorld& WorldOfOrScoped(TElement* element)
{
    TWorld* world = WorldOf(element);
    // Throws if the element has no world among its owners and no scope is open.
    return world ? *world : ScopedWorld();
}

void SetWorld(TWorld* world)
{
    // Does not register the world, and RouteMessage delivers to registered ones only.
    globalWorld = world;
}

void RegisterWorld(TWorld* world)
{
    // Since duplicates are refused, one removeOne in UnregisterWorld is enough.
    if (!world || registeredWorlds.contains(world))
        return;
    registeredWorlds.append(world);
    if (!globalWorld)
        globalWorld = world;
}

void UnregisterWorld(TWorld* world)
{
    registeredWorlds.removeOne(world);
    // The oldest remaining world takes over; on an empty list value(0) gives null. With A and B
    // registered and A global, removing A makes B global.
    if (globalWorld == world)
        globalWorld = registeredWorlds.value(0);
}

TTechnology* MainTool()
{
    const TWorld* world = World();
    return world ? world->GetMainTool() : nullptr;
}

QString MainToolPropString(const QString& name)
{
    TTechnology* tool = MainTool();
    return tool ? tool->GetPropertyStringByName(name) : QString();
}

void RouteMessage(TZarnoMessage& message)
{
    // A receiver that has since been destroyed is not the same as none: without this check
    // DeliverMessage would pass its message to the main tool.
    if (message.FReceiver.Expired())
        return;
    TWorld* world = WorldOf(message.FReceiver);
    if (!world)
        world = WorldOf(message.FSender);
    if (!world)
        world = World();
    // Also covers the case that no world was found, since RegisterWorld never lets null into the
    // list.
    if (registeredWorlds.contains(world))
        world->DeliverMessage(message);
}

void ReportException(const std::exception& error)
{
    if (TWorld* world = World())
        world->HandleException(error);
    else
        ShowUncaught(error);
}

} // namespace kib
