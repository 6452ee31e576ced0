/*
 * Counts the CallNesting objects alive on each thread; the outermost is 1.
 */
#include "script/call_nesting.h"

namespace kib {

namespace {

thread_local int nesting = 0;

} // namespace

CallNesting::CallNesting() : depth_(++nesting) {}

CallNesting::~CallNesting()
{
    --nesting;
}

} // namespace kib
