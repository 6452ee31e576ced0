#pragma once

#include "draw/symbol/font/bgi_font.h"
#include "geo/kavon/elements.h"
#include "kernel/tool.h"

namespace kib {

/// The base of tools that lay texts out in the stroked fonts.
class TBGIFTool : public TTool {
    KIB_CLASS(TBGIFTool, TTool)
public:
    void Create() override;
    QStringList PositionalProperties() const override { return {"Device", "Comment"}; }

    /// Its projection gives texts their size in the model.
    TDevice* GetDevice() const { return FDevice; }
    void SetDevice(TDevice* device);
    TBGIFont* GetBGIF() const { return font_; }
    TBGIText* GetTextInfo() const { return text_; }

    /// The name of the work while its progress is shown.
    QString FComment;

private:
    Ref<TDevice> FDevice;
    Owned<TBGIText> text_ = New<TBGIText>();
    Owned<TBGIFont> font_ = New<TBGIFont>();
};

/// Visits each T of the list, and shows the tool's progress if the list is longer than `quietUpTo`.
template <class T, class Visit>
void ForEachWithProgress(TTool& tool, const QString& work, const TEntity& list, int quietUpTo, Visit visit)
{
    std::optional<ProgressScope> progress;
    if (list.Count() > quietUpTo)
        progress.emplace(tool, work, list.GetLastIndex());
    list.ForEach<T>([&](T& element) {
        visit(element);
        if (progress)
            progress->Step();
    });
}

/// Gives the input text, or each text of the input, the rectangle that it really takes up.
class TCheckKavonTextRectangle : public TBGIFTool {
    KIB_CLASS(TCheckKavonTextRectangle, TBGIFTool)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override
    {
        return {"Device", "Comment", "InfoByDruh", "ColorByDruh"};
    }

    /// Leaves the text laid out in TextInfo. False without a text geometry or a device.
    bool CHeckRectangle(TKavonTextElement* element);

    /// The texts first take the layout of their styles, and with ColorByDruh the colour too.
    bool FInfoByDruh = false;
    bool FColorByDruh = false;
};

/// Cuts stand labels such as "--A 12a" into their dashes, word and number, each a text of its own.
class TSeparateNoNumberTexts : public TCheckKavonTextRectangle {
    KIB_CLASS(TSeparateNoNumberTexts, TCheckKavonTextRectangle)
public:
    void DoIt() override;
    QStringList PositionalProperties() const override { return {}; }

    /// The element keeps the number; the word joins the input, and the dashes go to Lins.
    void Process(TKavonTextElement* element);
    TEntity* GetLins() { return NamedPart<TOwnerEntity>("LIN"); }

    /// The kinds that are examined, and those that the words get.
    int FStyle = 0;
    int FStyle1 = 0;
    int FAltStyle = 0;
    int FAltStyle1 = 0;
    int FNStyle = 0;
    int FNAltStyle = 0;
    /// The gap beside the dashes, in model units.
    double FLinkDistance = 0;
    /// How many texts the last run has changed.
    int FNModify = 0;

private:
    /// A measured text like `model`, starting at `x`. Answers its right edge.
    double AddPart(TEntity& target, TKavonTextElement& model, const QString& text, int kind, double x);
};

} // namespace kib
