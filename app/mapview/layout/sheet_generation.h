#pragma once

#include "kernel/technology.h"
#include "kernel/tool.h"

namespace kib {

class TCteniParametru;
class TDesktop;
class TMapSpace;
class TStringListElement;
class TView;

/// Makes a sheet from a template: a text file of sections, one for each element ("[TMAPA]" is the desktop),
/// with a line "NAME=value" for each property and "END" after the last. A view takes the lines that are none
/// of its properties into its script of layers. The companion file ".MSI" adds an information view and
/// removes named elements.
class TMSTemplateGenerator : public TTechnology {
    KIB_CLASS(TMSTemplateGenerator, TTechnology)

public:
    /// Without a template, or when it cannot be read, there is no output and nothing is said.
    void DoIt() override;

    QString FTemplateName;
    double FDeltaX = 0;
    double FDeltaY = 0;
    /// The templates that include this one, to refuse one that includes itself.
    QStringList FIncludedFrom;
    /// Whether the last run could read its template: a file of lines, not a folder, pipe or device.
    bool FRead = false;

protected:
    virtual Owned<TElement> ReadTemplateText();
    virtual Owned<TElement> ReadTemplateGraphicFile();
    virtual Owned<TElement> ReadTemplateFrame();

private:
    /// Reads a block up to "END" into the element's properties; a view's unknown names go to its script.
    void ReadBlock(TElement& element, bool isView);
    void AddNestedTemplate(TDesktop& sheet, TElement& file);
    void ApplyCompanion(TDesktop& sheet) const;

    TCteniParametru* reader_ = nullptr;
};

/// Fills a sheet from a template for a sheet of a map-sheet system: centres the target view on it, gives the
/// views' scripts the data files of the folder (through the folder's map index MIND.mix when that is valid),
/// reads the views and runs the template's command file.
class TMapSheetFiller : public TTool {
    KIB_CLASS(TMapSheetFiller, TTool)

public:
    void SetInput(TElement* input) override;
    void DoIt() override;

    /// The cache of loaded indexes, one entity for each folder; made on first use.
    TEntity* GetMINDs();
    /// The "Seznam" of the folder's index, or null for no index.
    TElement* FolderIndex(const QString& folder);

    bool FFillGraphics = false;
    bool FNoMIND = false;
    QString FActualDataDir;
    /// The project's map, which a view draws when its data folder has no layer files for it. Shared: the
    /// view holds it within a model of its own, so that a command file adds to that and not to the map.
    Ref<TElement> FProjectMap;
    /// Defaults of the sheet's variable texts by their names, such as the plan's name; set before the
    /// command file runs.
    Ref<TStringListElement> FTextValues;

private:
    void DrawProjectMap(TView& view);
    void SetTextValues(TDesktop& sheet);
    QString Value(const QString& name) const;
    void PlaceTargetView(TDesktop& sheet);
    void FillScripts(TDesktop& sheet);
    void ReadViews(TDesktop& sheet);
    void RunIndexScript(const QString& folder, const QString& script);

    Ref<TMapSpace> FMapSpace;
    /// A view whose data folder gave it no layer file, with the files that its layers named.
    struct ViewWithoutFiles {
        Ref<TView> view;
        QStringList named;
    };
    std::vector<ViewWithoutFiles> withoutFiles_;
    Ref<TEntity> FMINDs;
};

/// Makes the finished sheet of a map space from a template and a data folder.
class TMapCreator : public TTool {
    KIB_CLASS(TMapCreator, TTool)

public:
    void DoIt() override;

    /// Made on first use: "NAME=value" items, the defaults of the sheet's variable texts.
    TStringListElement* GetTextValues();

    QString FDataDirectory;
    QString FTemplateName;
    bool FFillGraphics = true;
    bool FNoMIND = false;
    /// Drawn by the views whose data folder has no layer files for them.
    Ref<TElement> FProjectMap;

private:
    Ref<TStringListElement> FTextValues;
};

/// The file of a template that the template at `placing` places by `name`: an absolute name as it is, a
/// relative one beside the placing template, so that a set of templates that place each other keeps working
/// wherever it lies; where that file is not, the name taken in the current folder if a file is there.
QString PlacedTemplatePath(const QString& placing, const QString& name);

/// The views of the sheet and of the desktops within it.
std::vector<TView*> SheetViews(TEntity& sheet);

} // namespace kib
