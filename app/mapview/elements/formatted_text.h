#pragma once

#include "kernel/entity.h"
#include "kernel/files/file_elements.h"
#include "platform/core/drawing_styles.h"

/// Texts in the system's fonts, put together by scripts from paragraphs and pieces.
namespace kib {

/// Scripts and files know it as TTextStyle. It has nothing to do with the styles of stroked fonts.
class TSystemTextStyle : public TOwnerElement {
    KIB_CLASS(TSystemTextStyle, TOwnerElement)
public:
    TColor FTextColor = clBlack;
    /// In metres of paper; with 0 the size in pixels applies.
    double FTextHeight = 0;
    int FTextSize = 0;
    QString FFontName;
    TFontStyle FFontStyle = TFontStyle::fsBold;
};

class TParagraphStyle : public TSystemTextStyle {
    KIB_CLASS(TParagraphStyle, TSystemTextStyle)
public:
    /// From one line to the next: in metres of paper, and in pixels for a style without TextHeight.
    double FLineHeight = 0;
    int FLineSize = 0;
};

/// A text that takes no style.
class TPlainText : public TOwnerEntity {
    KIB_CLASS(TPlainText, TOwnerEntity)
public:
    virtual TSystemTextStyle* GetTextStyle() { return nullptr; }
    virtual void SetTextStyle(TSystemTextStyle* /*style*/) {}
    virtual void SetNewStyle(bool /*wanted*/) {}

    QString FText;
};

/// Its style is one of its children.
class TFormatedText : public TPlainText {
    KIB_CLASS(TFormatedText, TPlainText)
public:
    TSystemTextStyle* GetTextStyle() override { return FindElementClass<TSystemTextStyle>(); }
    void SetTextStyle(TSystemTextStyle* style) override;
    void SetNewStyle(bool wanted) override;
};

/// Stands for the labelled element's property of the same name.
class TVariableText : public TFormatedText {
    KIB_CLASS(TVariableText, TFormatedText)
};

/// One line: its own text, then those of its children.
class TParagraph : public TFormatedText {
    KIB_CLASS(TParagraph, TFormatedText)
public:
    TParagraphStyle* GetParagraphStyle() { return As<TParagraphStyle>(GetTextStyle()); }
    void SetParagraphStyle(TParagraphStyle* style) { SetTextStyle(style); }
    void SetNewStyle(bool wanted) override;
    void SetNextText(TFormatedText* text) { AddElement(text); }
    void SetNextTextName(const QString& name) { AddNamed<TFormatedText>(name); }
};

/// Paragraphs, all written in the block's own style.
class TFormatedTextBlock : public TParagraph {
    KIB_CLASS(TFormatedTextBlock, TParagraph)
public:
    TParagraph* GetActualParagraph() const { return FActualParagraph; }
    void SetNextParagraphName(const QString& name) { FActualParagraph = AddNamed<TParagraph>(name); }
    void SetNextParagraph(TParagraph* paragraph);
    void SetFindParagraphName(const QString& name);

private:
    Ref<TParagraph> FActualParagraph;
};

/// The lines of a text file.
class TPlainTextBlock : public TFileBasedEntity {
    KIB_CLASS(TPlainTextBlock, TFileBasedEntity)
public:
    void LoadFromFile() override;

    QStringList FLines;
};

} // namespace kib
