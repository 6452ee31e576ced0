#pragma once

#include "kernel/tool.h"

namespace kib {

class ClassInfo;
class TCommandLine;

/// Frees every element of one class, or of a class derived from it, inside the entity that a script path
/// names, once the user has confirmed it. Scripts use it to empty a layer of one kind of element.
class TAllElementKiller : public TTool {
    KIB_CLASS(TAllElementKiller, TTool)
public:
    void DoIt() override;
    /// The entity that GlobalPath gives, or null.
    TEntity* FindGlobalEntity();

    const QString& GetGlobalPath() const { return FGlobalPath; }
    void SetGlobalPath(const QString& path);
    /// The name of the class found, or an empty text.
    QString GetElementClassName() const;
    /// An unregistered name leaves the class empty and says so in the protocol.
    void SetElementClassName(const QString& name);

    QString FConfirmText;
    /// Evaluates GlobalPath; made when the path is first set.
    Owned<TCommandLine> FRYN;

private:
    QString FGlobalPath;
    const ClassInfo* FElementClass = nullptr;
};

/// Shows a text in a message box; an empty text gives an empty box.
class TShowMessage : public TTool {
    KIB_CLASS(TShowMessage, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int) override { return "Text"; }

    QString FText;
};

/// Frees its input once the script that called it has gone on; the protocol then reads " Thread end!".
class TFree_ : public TTool {
    KIB_CLASS(TFree_, TTool)
public:
    void DoIt() override;
};

/// Runs a script file once the script that called it has gone on, and says " Thread end!" when that run
/// is over. A relative FileName counts from the root folder.
class TRYN_ : public TTool {
    KIB_CLASS(TRYN_, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int) override { return "FileName"; }
    /// Has no effect: the end of a run is told by the main tool.
    void onThreadTerminate() {}

    QString FFileName;
    /// The interpreter of the last run, while it runs.
    Ref<TCommandLine> FCmd;
};

} // namespace kib
