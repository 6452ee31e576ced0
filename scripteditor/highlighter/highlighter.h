#pragma once

#include "scripteditor/editor_control.h"

namespace kib {

/// Colours a script. The editor asks only for the lines from the first changed one to the last one shown.
class TSynRYNSyn : public QsciLexerCustom {
public:
    using QsciLexerCustom::QsciLexerCustom;

    const char* language() const override { return "ZARNO script language"; }
    /// The name of the style's attribute.
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    const char* keywords(int set) const override;
    bool caseSensitive() const override { return false; }
    void styleText(int start, int end) override;
};

} // namespace kib
