/*
 * Texts and point symbols become geometry: either the strokes that draw them, or an area around
 * each. The DoIt methods start with Prepare, which settles input, output and FError. Stroke tools
 * then draw on a Recorder, and AddLines passes its lines to the output; area tools measure one
 * element at a time and hand its corners to AddShape. The output is only added to, so a further
 * run with the same one appends to what it holds.
 */
#include "app/geomtools/labels/symbol_conversion.h"

#include "app/mapview/elements/polyline_device.h"
#include "app/mapview/interprets/default_script.h"
#include "draw/interpret/universal_interpret.h"
#include "geo/kavon/interprets.h"
#include "geo/space/area_element.h"
#include "geo/space/collections.h"
#include "kernel/reflection/publisher.h"

#include <ranges>

namespace kib {
namespace {

constexpr int kQuietCount = 50;

/// Sets the tool's Error, and makes its output if it has none.
bool Prepare(TTool& tool, const TDevice* device)
{
    tool.FError = 1;
    if (!device || !Is<TEntity>(tool.GetInput()))
        return false;
    if (!tool.GetOutput())
        tool.SetOutput(tool.Add<TGeometryElementCollection>());
    if (Is<TEntity>(tool.GetOutput()))
        tool.FError = 0;
    return tool.FError == 0;
}

template <class T, class Visit>
void ForEachInput(TTool& tool, const QString& work, Visit visit)
{
    ForEachWithProgress<T>(tool, work, *As<TEntity>(tool.GetInput()), kQuietCount, visit);
}

void FitOutput(TTool& tool)
{
    if (auto* output = As<TRectEntity>(tool.GetOutput()))
        output->Update();
}

/// Collects strokes at the scale of a device, without touching its picture.
class Recorder {
public:
    explicit Recorder(TDevice* scale) : lines_(device_->Add<TGeometryElementCollection>())
    {
        device_->SetDevice(scale);
        device_->SetLines(lines_);
    }

    TDevice& Device() { return *device_; }
    const TRectEntity& Lines()
    {
        device_->Close();
        return *lines_;
    }

private:
    // Must stay declared above lines_, which is made from it: members are initialised in the order
    // of their declaration.
    const Owned<TPolyLine_Device> device_ = New<TPolyLine_Device>();
    TRectEntity* lines_;
};

void AddLines(TTool& tool, const TEntity& strokes)
{
    constexpr int kBlack = 13;
    auto* output = As<TEntity>(tool.GetOutput());
    if (!output)
        return;
    const std::vector<TPolyLineElement*> lines = strokes.ElementsOf<TPolyLineElement>();
    // The strokes are added last to first: 1, 2, 3 go in as 3, 2, 1.
    for (TPolyLineElement* stroke : lines | std::views::reverse) {
        auto* line = output->Add<TKavonLineElement>();
        line->SetGeometry(stroke);
        line->FDruh = 1;
        line->FBarva = kBlack;
    }
    FitOutput(tool);
}

// The CreateShape methods are public and can run without Prepare, hence the test for an output.
// Both pass four corners in order round the outline. The properties of `source` are used only if
// `inElement` is set; otherwise the bare area carries just the name.
void AddShape(TTool& tool, const Path& corners, const QString& name, TKavoNElement& source, bool inElement)
{
    auto* output = As<TEntity>(tool.GetOutput());
    if (!output)
        return;
    const Owned<TPolyLineAreaElement> area = New<TPolyLineAreaElement>();
    area->Adopt(NewPolyLine(ClosedRing(corners)));
    area->CalculateLabelProps();
    if (inElement) {
        auto* element = output->AddNamed<TPropertyGeometryElement>(name);
        element->SetGeometry(area);
        element->SetProperties(source.GetProperties());
    } else {
        area->SetName(name);
        output->AddElement(area);
    }
}

} // namespace

KIB_PUBLISH(TKavonTextToLines, "t_Annotation") {}

KIB_PUBLISH(TKavonTextToShapes, "t_Annotation")
{
    p.Field("CreateGeometryElements", &Self::FCreateGeometryElements);
}

KIB_PUBLISH(TKavonPointToLines, "t_Annotation")
{
    p.Field("Device", &Self::FDevice);
    p.Field("Comment", &Self::FComment);
}

KIB_PUBLISH(TCopyAsSimpleLines, "T_LineTools")
{
    p.Field("Device", &Self::FDevice);
    p.Field("Comment", &Self::FComment);
    p.Field("InterpretName", &Self::FInterpretName);
}

KIB_PUBLISH(TKavonPointToShapes, "t_Annotation")
{
    p.Field("CreateGeometryElements", &Self::FCreateGeometryElements);
}

void TKavonTextToLines::DoIt()
{
    if (!Prepare(*this, GetDevice()))
        return;
    Recorder recorder(GetDevice());
    // Only the font is turned to the recorder. The tool's own SetDevice would also replace
    // GetDevice(), which is needed below to turn it back.
    GetBGIF()->SetDevice(&recorder.Device());
    ForEachInput<TKavonTextElement>(*this, FComment, [this](TKavonTextElement& text) {
        // CHeckRectangle leaves the layout in TextInfo, from which ZobrazText draws. It answers
        // false for a text without text geometry, where drawing would use the layout of an earlier
        // one. It also updates the rectangle of the input text.
        if (CHeckRectangle(&text))
            GetBGIF()->ZobrazText();
    });
    // The recorder is local, so the font must be back on the tool's device before the function
    // ends.
    GetBGIF()->SetDevice(GetDevice());
    AddLines(*this, recorder.Lines());
}

void TKavonTextToShapes::DoIt()
{
    if (!Prepare(*this, GetDevice()))
        return;
    ForEachInput<TKavonTextElement>(*this, FComment, [this](TKavonTextElement& text) { CreateShape(&text); });
    FitOutput(*this);
}

void TKavonTextToShapes::CreateShape(TKavonTextElement* element)
{
    if (!GeometryOf<TTextElement>(element))
        return;
    // The text is measured in TextInfo alone, so unlike TKavonTextToLines this does not set the
    // element's own rectangle.
    CopyLayout(*element, *GetTextInfo());
    const TextParallelogram box = GetBGIF()->OpsanyKosodelnik();
    AddShape(*this, {box.LLD, box.PPD, box.PPH, box.LLH}, element->GetText(), *element,
             FCreateGeometryElements);
}

void TKavonPointToLines::DrawSymbol(TKavonPointElement& element, TDevice& device)
{
    // Set on each call, because TKavonPointToShapes brings a new recorder for each symbol.
    symbols_->SetDevice(&device);
    if (const TGeometry* point = element.GetGeometry())
        symbols_->InterpretSymbol(*point, element.FZnacka);
}

void TKavonPointToLines::DoIt()
{
    if (!Prepare(*this, FDevice))
        return;
    Recorder recorder(FDevice);
    ForEachInput<TKavonPointElement>(
        *this, FComment, [&](TKavonPointElement& point) { DrawSymbol(point, recorder.Device()); });
    AddLines(*this, recorder.Lines());
}

Owned<TInterpret> TCopyAsSimpleLines::MakeInterpret() const
{
    if (!FInterpretName.isEmpty())
        return CreateInterpret(FInterpretName);
    const auto creator = New<TUniversalKavonScriptCreator>();
    creator->FNoRect = true;
    creator->DoIt();
    auto universal = New<TUniversalInterpret>();
    universal->SetScript(As<TInterpretScript>(creator->TakeOutput().Release()));
    return universal;
}

void TCopyAsSimpleLines::DoIt()
{
    if (!Prepare(*this, FDevice))
        return;
    Recorder recorder(FDevice);
    FInterpret = MakeInterpret();
    // Prepare has already set FError to 0, so an unknown interpret name adds nothing and reports
    // no error.
    if (!FInterpret)
        return;
    FInterpret->FNoRect = true;
    FInterpret->Reset(&recorder.Device());
    const ProgressScope progress(*this, FComment, As<TEntity>(GetInput())->GetLastIndex());
    FInterpret->SetInput(GetInput());
    FInterpret->DoIt();
    FInterpret->Close();
    AddLines(*this, recorder.Lines());
}

void TKavonPointToShapes::DoIt()
{
    if (!Prepare(*this, FDevice))
        return;
    ForEachInput<TKavonPointElement>(*this, FComment,
                                     [this](TKavonPointElement& point) { CreateShape(&point); });
    FitOutput(*this);
}

void TKavonPointToShapes::CreateShape(TKavonPointElement* element)
{
    if (element->GetNoGeometry())
        return;
    // A recorder for each symbol keeps the strokes of earlier ones out of its box.
    Recorder recorder(FDevice);
    DrawSymbol(*element, recorder.Device());
    // A symbol that draws nothing shrinks to its point.
    TDoubleRect box = recorder.Lines().GetDoubleRect();
    if (!box.IsValid())
        box = TDoubleRect::Spanning(element->GetRefPoint(), element->GetRefPoint());
    // A box from (10,20) to (14,22) gives the corners (10,20), (14,20), (14,22), (10,22), and kind
    // 3 with symbol 25 gives the name 3:25.
    AddShape(*this, {box.Min(), {box.MaxX, box.MinY}, box.Max(), {box.MinX, box.MaxY}},
             QString("%1:%2").arg(element->FDruh).arg(element->FZnacka), *element, FCreateGeometryElements);
}

} // namespace kib
