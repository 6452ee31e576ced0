#pragma once

#include "script/dialect/program.h"

/// The compiler of the block-structured dialect: a recursive descent over the words of TPreCompiler.
namespace kib {

/// Compiles one source. Set Debuged for a program that can carry breakpoints and be watched, give the
/// lines, and run DoIt: the program is then the output, which TakeProgram hands over. The first mistake
/// throws a TCompilerError with its line and position (a whole number beyond 32 bits a RangeError), and
/// leaves no tree behind. One compiler serves one compilation.
class TProgramCompiler : public TTool {
    KIB_CLASS(TProgramCompiler, TTool)

public:
    void SetSource(const QStringList& lines) { FSource = lines; }
    const QStringList& Source() const { return FSource; }

    void DoIt() override;
    Owned<TRynProgram> TakeProgram();

    bool FDebuged = false;

private:
    QStringList FSource;
    Owned<TRynProgram> FProgram;
};

} // namespace kib
