#pragma once

#include "kernel/reflection/value_traits.h"

#include <QFlags>

namespace kib {

/// The code page that a font file is made for.
enum TCodePage : quint8 { cpIBM, cpLatin2, cpKamenickych, cpWindows };
KIB_ENUM(TCodePage, "cpIBM", "cpLatin2", "cpKamenickych", "cpWindows")

enum TextAttribute : quint8 {
    ZrusenT = 1,
    OkT = 2,
    /// The text was changed by hand, so its style no longer applies.
    txtZmena = 4,
    /// Height and spacing are in the unit of the text mode, and the text follows its style.
    T30 = 8,
    Podtrzeni = 16,
};
using TTextAtrib = QFlags<TextAttribute>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TTextAtrib)

/// The unit of a text's height and spacing.
enum TextMode : quint8 { kTypographicPoints = 0, kModelUnits = 1, kMapMillimetres = 2 };
/// Files name the modes S, D and M, in either case.
TextMode TextModeOfLetter(QStringView letter, TextMode fallback);

/// The folder of the symbol files and symbol fonts. Empty means Znacky in the program folder.
extern QString PathOfLibraries;

// Options that the program keeps here; the library does not read them.
extern TCodePage DefaultCodePage;
extern bool StrictRects;
extern bool LineEditorNoLengths;

/// The path of a file in PathOfLibraries, such as "Srafy.txt".
QString SymbolLibraryFile(const QString& name);
/// The folder of the library with the time and size of its files: it changes when a set is written there.
QString SymbolLibraryState();

} // namespace kib
