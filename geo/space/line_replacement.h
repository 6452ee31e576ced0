#pragma once

#include "geo/space/poly_element.h"

/// Keeping the owners of a line right when it is cut, merged with another, or vanishes.
namespace kib {

struct LineReplacement {
    TPolyLineElement* line;
    /// What the line now consists of, from its start to its end. It may be one of them itself.
    std::vector<OrientedLine> parts;
};

/// Makes all replacements at one stroke, so a part may be a line that is being replaced too.
///  - An area takes the parts as borders.
///  - A geometry element keeps one part, and for each other part a copy of it joins its layers and quad
///  trees.
///    With no part it is left without geometry.
///  - A list or quad tree of bare lines takes the parts that it does not have.
/// Other owners, such as tools and nodes, are left alone, and so is `except`. Lines that nobody owns
/// afterwards are freed.
void ReplaceLines(std::span<const LineReplacement> replacements, TEntity* except = nullptr);

/// Cuts the line at an inner vertex and gives its owners the new first part, which is also the answer. Null,
/// with nothing changed, for an end vertex, a line without owners, or one whose owners (a selection, a tool)
/// would not keep the part.
TPolyLineElement* DivideLine(TPolyLineElement& line, int vertex);

/// One owner's share of that, if the message is tm_DivideGeometry. Answers whether it is.
bool TakeDividedLine(TEntity& owner, TZarnoMessage& message, bool& handled);

} // namespace kib
