/*
 * Holds the register that scripts fill with images, cursors, class models and lists of settings.
 * The lists and the class models are named parts created on first access, while GetSetting only
 * looks for what is there. Class models use the inheritance tree, so a class without its own model
 * gets that of an ancestor.
 */
#include "kernel/models/system_register.h"

#include "kernel/reflection/publisher.h"
#include "kernel/values/list_elements.h"

namespace kib {

KIB_PUBLISH(TRegisterPropertyModel, "e_SysReg")
{
    p.Field("Alias", &TRegisterPropertyModel::FAlias);
    p.Field("ImageIndex", &TRegisterPropertyModel::FImageIndex);
    p.Field("Editor", &TRegisterPropertyModel::FEditor);
}

KIB_PUBLISH(TRegisterClassModel, "e_SysReg")
{
    p.Field("Alias", &TRegisterClassModel::FAlias);
    p.Field("ImageIndex", &TRegisterClassModel::FImageIndex);
    p.Field("ImageSelectedIndex", &TRegisterClassModel::FImageSelectedIndex);
    p.Field("Editor", &TRegisterClassModel::FEditor);
    p.Field("Interpret", &TRegisterClassModel::FInterpret);
    p.Field("SubClass", &TRegisterClassModel::FSubClass);
    p.Computed("PropertyModels", &TRegisterClassModel::GetPropertyModels);
    p.Computed("Shell", &TRegisterClassModel::GetShell);
}

KIB_PUBLISH(TRegisterClassModels, "e_SysReg")
{
    // The same model under a second name; "ActualItem" itself is published by the base class.
    p.Alias("ActualClassModel", "ActualItem");
}

KIB_PUBLISH(TSystemRegister, "e_SysReg")
{
    p.Computed("Images", &TSystemRegister::GetImages);
    p.Computed("Cursors", &TSystemRegister::GetCursors);
    p.Computed("ClassModels", &TSystemRegister::GetClassModels);
}

TRegisterClassModel* TRegisterClassModels::ModelFor(const ClassInfo& elementClass)
{
    // A script can change ItemClassName, so the tree may hold plain inheritance models; the cast
    // is therefore checked.
    return As<TRegisterClassModel>(GetItemForClass(elementClass));
}

TStringListElement* TSystemRegister::GetImages()
{
    return NamedPart<TStringListElement>("IMAGES");
}

TStringListElement* TSystemRegister::GetCursors()
{
    return NamedPart<TStringListElement>("CURSORS");
}

int TSystemRegister::GetSetting(const QString& list, const QString& name)
{
    // An element of that name that is not a string list counts as missing. A result of 0 may also
    // be a stored 0, so callers cannot tell the two apart.
    auto* settings = As<TStringListElement>(FindElementName(list));
    return settings ? settings->GetIntegerByName(name) : 0;
}

} // namespace kib
