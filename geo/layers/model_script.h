#pragma once

#include "kernel/entity.h"
#include "kernel/tool.h"

namespace kib {

class TStringListElement;

/// One layer that a model script reads: a file (its name may hold the wildcards * and ?, which
/// FillWildNames settles), a layer of it, the attribute that gives each element its group, the kind of
/// elements it yields and a condition on the records. Further layer settings ("@NAME=value") are kept as
/// named strings among its elements for the callers that read them.
///
/// As a text, a layer item is the file followed by settings, each after a semicolon:
///     porosty.shp;GROUP=TYP;LAYER=porosty;KIND=ARE;TEXT=POPIS
/// KIND is ARE, LIN, PNT or TXT; without it each record goes by its own shape. TEXT names the attribute whose
/// wording a text element shows, and makes points into texts.
class TModelScriptLayer : public TOwnerEntity {
    KIB_CLASS(TModelScriptLayer, TOwnerEntity)
public:
    /// Throws Error for a setting that it does not know, or a kind that is none of the four.
    void SetLayerText(const QString& text);
    QString GetLayerText() const;
    /// "@CONDITION=…" sets the condition; any other "@NAME=value" is kept.
    void AddLayerProperty(const QString& text);

    QString FFileName;
    QString FLayerName;
    QString FGroupAttribute;
    QString FKind;
    QString FTextAttribute;
    QString FCondition;
};

/// What a map view or an import reads: the layers, in order, and named parameters. Relative file names are
/// taken against Directory.
class TModelScript : public TOwnerEntity {
    KIB_CLASS(TModelScript, TOwnerEntity)
public:
    std::vector<TModelScriptLayer*> Layers() const { return ElementsOf<TModelScriptLayer>(); }
    TModelScriptLayer* AddLayerItem(const QString& text);
    /// To the last layer item. Throws Error when there is none.
    void AddLayerProperty(const QString& text);
    /// What a sheet template or an information view names: "ARE…", "LIN…", "PNT…" and "TXT…" (blind to
    /// case) add a layer item of that kind, "@…" a property of the last layer item, "LAYER" a layer item
    /// that goes by its shapes; any other name is a parameter.
    void AddLayerOrParameter(const QString& name, const QString& value);
    /// Each layer whose file name has wildcards becomes one layer for each matching file: the files of the
    /// index list when one is given (a string list of names within the folder), else those of the folder.
    /// A layer that matches nothing is dropped, since a folder need not hold every kind of data.
    void FillWildNames(const QString& folder, TElement* index = nullptr);
    /// The file of the layer as the system finds it.
    QString PathOf(const TModelScriptLayer& layer) const;

    QString FDirectory;
};

/// Makes a model script from a data model (a string list whose items are layer items, or "@…" properties
/// of the item before) or from layer items added one by one, for a folder.
class TModelScriptCreator : public TTool {
    KIB_CLASS(TModelScriptCreator, TTool)
public:
    void AddLayerItem(const QString& text);
    void AddLayerProperty(const QString& text);
    /// The script becomes the output; the caller takes it. Throws Error for an item that cannot be read.
    void DoIt() override;

    QString FDirectory;

private:
    QStringList items_;
};

/// Reads the layers of a model script into the output, which is made when none is given: a rectangle
/// entity with one part for each layer and kind of shape, named after the layer and holding a collection
/// of that kind (TAreaCollection, TPolyLineCollection, TPointCollection or TTextCollection) as its first
/// element. Each record becomes a TPropertyGeometryElement whose dynamic properties hold every attribute of
/// the record as text. Records without a shape, and those that the condition or the rectangle filter turn
/// away, are passed over.
///
/// Nothing is added unless every layer reads whole: a missing, damaged or unknown file, a condition on an
/// attribute that the layer lacks, or a group that is no integer throws Error naming file, attribute and
/// record, and leaves the output as it was.
class TModelByScriptCreator : public TTool {
    KIB_CLASS(TModelByScriptCreator, TTool)
public:
    void DoIt() override;
    void SetRect(double minX, double minY, double maxX, double maxY);
    void SetCompatibility30(bool on) { FCompatibility30 = on; }

    double FMinX = 0;
    double FMinY = 0;
    double FMaxX = 0;
    double FMaxY = 0;
    bool FUseRectFilter = false;
    /// Accepted for the callers that set it; every file is read the same way.
    bool FCompatibility30 = false;
};

} // namespace kib
