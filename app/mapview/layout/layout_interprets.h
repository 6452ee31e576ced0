#pragma once

#include "draw/interpret/interpret.h"

/// The interprets of the page layout: a desktop with what lies on it, views onto maps, texts, text blocks,
/// frames, pictures and selection handles; and the overlays of SMO sheet frames and of grids.
namespace kib {

class TInterpretScript;
class TUniversalInterpret;

/// Draws a desktop and, through its sub-interprets, everything on it.
class TDesktopInterpret : public TInterpret {
    KIB_CLASS(TDesktopInterpret, TInterpret)

public:
    void SetSubInterprets() override;
    void DoIt() override;
    bool QProcessBefore(TElement* element) override;
    bool QProcessAfter(TElement* /*element*/) override { return false; }
    bool QGoInside(TElement* element) override;
    void Process(TElement* element) override;
    bool IsItsClass(TElement* element) override;
};

/// Draws the model of a view, cut at the view's frame, at the view's scale times the page's.
class TViewInterpret : public TInterpret {
    KIB_CLASS(TViewInterpret, TInterpret)

public:
    /// Made on first use, and held as a sub-interpret.
    TUniversalInterpret* GetInterpret();
    /// Made by the default script builder on first use.
    TInterpretScript* GetInterpretScript();
    void SetInterpretScript(TInterpretScript* script);

    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;

private:
    Ref<TUniversalInterpret> FUniversal;
};

class TTextInterpret : public TInterpret {
    KIB_CLASS(TTextInterpret, TInterpret)

public:
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;
};

class TTextBlockInterpret : public TInterpret {
    KIB_CLASS(TTextBlockInterpret, TInterpret)

public:
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;
};

class TDrawRectInterpret : public TRectInterpret {
    KIB_CLASS(TDrawRectInterpret, TRectInterpret)

public:
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;
};

/// The base of interprets of file elements.
class TFileInterpret : public TInterpret {
    KIB_CLASS(TFileInterpret, TInterpret)
};

/// Draws the picture that a picture element names, on a canvas.
class TBMPFileInterpret : public TFileInterpret {
    KIB_CLASS(TBMPFileInterpret, TFileInterpret)

public:
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    /// Exactly the two picture classes, none derived from them.
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;
};

/// Eight handles around the selected element.
class TSelectedElementInterpret : public TRectInterpret {
    KIB_CLASS(TSelectedElementInterpret, TRectInterpret)

public:
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool QGoInside(TElement* /*element*/) override { return false; }
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;
};

/// The frames of SMO sheets in the colour of their level, named only at scales where the name can be read.
class TSMO_Interpret : public TRectInterpret {
    KIB_CLASS(TSMO_Interpret, TRectInterpret)

public:
    bool QProcessBefore(TElement* element) override { return IsItsClass(element); }
    bool IsItsClass(TElement* element) override;
    void Process(TElement* element) override;
};

/// A grid of crosses over the view.
class TInterpretKrizku : public TInterpret {
    KIB_CLASS(TInterpretKrizku, TInterpret)

public:
    void DoIt() override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

    TColor FColor = clBlack;
    bool FUseColor = false;

private:
    TDoubleRect view_;
};

/// A grid of lines over the view.
class TLinesInterpret : public TInterpret {
    KIB_CLASS(TLinesInterpret, TInterpret)

public:
    void DoIt() override;
    bool QProcessBefore(TElement* element) override;
    void Process(TElement* element) override;

private:
    TDoubleRect view_;
};

} // namespace kib
