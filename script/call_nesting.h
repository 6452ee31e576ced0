#pragma once

#include <QString>

/// How deep calls may nest on one thread: scripts, their functions, compiled programs and their procedures
/// and functions all count, together, so that a chain of them that never ends fails before the stack runs
/// out.
namespace kib {

constexpr int kMaxCallNesting = 1000;
inline const QString kCallNestingTooDeep = QStringLiteral("Příliš hluboké vnoření volání");

/// One level of calls while it exists.
class [[nodiscard]] CallNesting {
public:
    CallNesting();
    ~CallNesting();
    CallNesting(const CallNesting&) = delete;
    CallNesting& operator=(const CallNesting&) = delete;

    /// Whether this level is past the limit.
    bool TooDeep() const { return depth_ > kMaxCallNesting; }

private:
    int depth_;
};

} // namespace kib
