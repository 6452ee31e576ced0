#pragma once

#include "kernel/models/inheritance_model.h"

namespace kib {

class TStringListElement;

/// How a property is shown and edited.
class TRegisterPropertyModel : public TOwnerEntity {
    KIB_CLASS(TRegisterPropertyModel, TOwnerEntity)

public:
    QString FAlias;
    int FImageIndex = 0;
    QString FEditor;
};

/// How the elements of a class are shown, edited and drawn.
class TRegisterClassModel : public TInheritanceModel {
    KIB_CLASS(TRegisterClassModel, TInheritanceModel)

public:
    TOwnerEntity* GetPropertyModels() { return NamedPart<TOwnerEntity>("PROPERTY MODELS"); }
    TOwnerEntity* GetShell() { return NamedPart<TOwnerEntity>("SHELL"); }

    QString FAlias;
    int FImageIndex = 0;
    int FImageSelectedIndex = 0;
    QString FEditor;
    QString FInterpret;
    QString FSubClass;
};

class TRegisterClassModels : public TInheritanceModelEntity {
    KIB_CLASS(TRegisterClassModels, TInheritanceModelEntity)

public:
    /// The model of the class or of its nearest ancestor that has one.
    TRegisterClassModel* ModelFor(const ClassInfo& elementClass);

protected:
    const ClassInfo& GetItemClass() const override { return TRegisterClassModel::StaticClass(); }
};

/// What the start scripts tell the program about itself: images, cursors, class models and, as further
/// elements, tool models.
class TSystemRegister : public TOwnerEntity {
    KIB_CLASS(TSystemRegister, TOwnerEntity)

public:
    TStringListElement* GetImages();
    TStringListElement* GetCursors();
    /// A number from one of the lists of settings, such as "RASTER"; 0 where the list or entry is missing.
    int GetSetting(const QString& list, const QString& name);
    TRegisterClassModels* GetClassModels() { return NamedPart<TRegisterClassModels>("CLASS MODELS"); }
};

} // namespace kib
