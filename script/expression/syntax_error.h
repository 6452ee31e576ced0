#pragma once

#include "platform/core/error.h"

namespace kib {

/// A mistake in the text of a condition or an expression.
class SyntaxExcept : public Error {
public:
    SyntaxExcept(const QString& message, int position) : Error(message), position_(position) {}

    /// Where in the whole text it was found, counted from 1 as the user counts.
    int Pos() const { return position_; }

private:
    int position_;
};

} // namespace kib
