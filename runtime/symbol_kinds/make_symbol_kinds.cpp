/*
 * Turns the glyph lines of a text file into a list of codes with descriptions and saves that list
 * as a model file, making its folder if needed.
 */
#include "kernel/model_file/saver.h"
#include "kernel/values/list_elements.h"
#include "platform/core/paths.h"
#include "platform/core/safe_file.h"
#include "platform/core/text_file.h"

#include <QCoreApplication>

constexpr int kFirstCode = 1000;

/// Usage: make_symbol_kinds <glyph file of the point symbols> <model file>
int main(int argc, char** argv)
try {
    using namespace kib;
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const auto kinds = New<TStringListElement>();
    kinds->SetName("Znacky_DBF");
    // "glyph 5 12 Lone tree" gives the code 1005 with "Lone tree". The description is everything
    // after the third space, and the width is not used.
    for (const QString& line : SplitLines(QString::fromUtf8(ReadFile(arguments.value(1))))) {
        // "glyph <number> <width> <description>"
        if (line.startsWith("glyph "))
            kinds->AddNameString(QString::number(kFirstCode + line.section(' ', 1, 1).toInt()),
                                 line.section(' ', 3));
    }
    ForceDirectories(ExtractFileDir(arguments.value(2)));
    SaveModel(*kinds, arguments.value(2));
} catch (const std::exception& failure) {
    qCritical("%s", failure.what());
    return 1;
}
