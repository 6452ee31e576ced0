#pragma once

#include "kernel/technology.h"

#include <exception>

namespace kib {

class TSystemRegister;
class TZarnoClasses;

/// What scripts know of the running program. The main window follows it through `changed`.
class TApplication : public Object {
    KIB_CLASS(TApplication, Object)

public:
    QString FTitle;
    QString FHelpFile;
    QString FHint;
    bool FShowHint = true;
    int FHintColor = 0x00E1FFFF;
    /// Milliseconds.
    int FHintPause = 500;
    Ref<Object> FMainForm;

    /// Called after a script has written one of the above.
    std::function<void()> changed;
};

TApplication& Application();

/// The data of the open project.
class TObjectModel : public TOwnerEntity {
    KIB_CLASS(TObjectModel, TOwnerEntity)
};

/// Where scripts and tools keep what belongs to no project.
class TWorkPlace : public TOwnerEntity {
    KIB_CLASS(TWorkPlace, TOwnerEntity)
};

/// The root of one running system. Its parts are made on first use; setting one frees the one before.
class TWorld : public TEntity {
    KIB_CLASS(TWorld, TEntity)

public:
    TTechnology* GetMainTool() const { return FMainTool; }
    void SetMainTool(TTechnology* tool);
    TSystemRegister* GetSysReg();
    void SetSysReg(TSystemRegister* systemRegister);
    TObjectModel* GetObjectModel();
    void SetObjectModel(TObjectModel* model);
    TWorkPlace* GetWorkPlace();
    void SetWorkPlace(TWorkPlace* workPlace);
    TZarnoClasses* GetObjectClasses();

    /// Has the receiver, or else the main tool, handle the message inside a scope of this world.
    virtual void DeliverMessage(TZarnoMessage& message);
    /// Tells the user of an exception that nothing else has caught.
    virtual void HandleException(const std::exception& error);

    QString FUID;

protected:
    void Destroy() override;

private:
    Ref<TTechnology> FMainTool;
    Ref<TSystemRegister> FSystemRegister;
    Ref<TObjectModel> FObjectModel;
    Ref<TWorkPlace> FWorkPlace;
};

/// Makes a world current for code that has no element at hand. Scopes nest.
class [[nodiscard]] TWorldScope {
public:
    explicit TWorldScope(TWorld* world);
    ~TWorldScope();
    TWorldScope(const TWorldScope&) = delete;

private:
    Ref<TWorld> FPreviousWorld;
};

/// The scoped world, else the global one, else null.
TWorld* World();
/// Throws when no scope is open.
TWorld& ScopedWorld();
/// The world above the element, or null.
TWorld* WorldOf(TElement* element);
TWorld& WorldOfOrScoped(TElement* element);
void SetWorld(TWorld* world);

/// Only a registered world gets messages. The first one becomes the global world.
void RegisterWorld(TWorld* world);
void UnregisterWorld(TWorld* world);

/// The current world's main tool, or null.
TTechnology* MainTool();
/// A property of the main tool; empty if there is none.
QString MainToolPropString(const QString& name);

/// The router: gives the message to the world of its receiver, else of its sender, else to the current one.
void RouteMessage(TZarnoMessage& message);

/// Tells the user of an exception, through the current world if there is one.
void ReportException(const std::exception& error);

} // namespace kib
