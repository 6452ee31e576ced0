#pragma once

#include "kernel/model_file/loader.h"

namespace kib {

/// Reads a model file of the program's version 3.0, whose map elements were property objects of classes
/// that are gone, each tied to its geometry by an object property of the geometry. The old classes become
/// the plain elements of today. With KavonElements set, each keeps its geometry; without, the geometry is
/// named after the element's kind, colour, symbol and accuracy ("2,4,0,3") instead.
class TKib30Loader : public TStreamLoader {
    KIB_CLASS(TKib30Loader, TStreamLoader)
public:
    QString NumberToPropertyName(int number) override { return number == 0 ? "FileName" : "KavonElements"; }

    Ref<TEntity> FKavonElements;
    Ref<TEntity> FARE_SRF;
    Ref<TEntity> FARE_TEZ;
    Ref<TEntity> FPNT_SRF;
    Ref<TEntity> FPNT_TEZ;

protected:
    void LoadClass() override;
    void SetProperty(const Record& record, const TZarnoClassProperty& property, const Value& value) override;
};

/// The class of today for a class name of version 3.0; any other name as it is.
QString Kib30ClassName(const QString& name);

} // namespace kib
