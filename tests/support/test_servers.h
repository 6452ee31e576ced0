#pragma once

// Whether a test skips or fails when a server that it needs is missing. ./test.sh starts the web map
// server, the print server and the PostgreSQL server, and says so by KIB_TEST_SERVERS_REQUIRED; there, and
// wherever CI is set, a missing server is a failure. Only a test program run by hand skips such a test.

#include <QString>

#include <gtest/gtest.h>

namespace kib::test {

inline bool ServersRequired()
{
    if (!qEnvironmentVariableIsEmpty("KIB_TEST_SERVERS_REQUIRED"))
        return true;
    const QString ci = qEnvironmentVariable("CI");
    return !ci.isEmpty() && ci != "false" && ci != "0";
}

} // namespace kib::test

/// Ends the test when `missing`, the reason why its server cannot be used, is not empty: as a failure
/// where servers are required, as a skip elsewhere.
#define KIB_NEEDS_SERVER(missing)                                                                            \
    do {                                                                                                     \
        if (const QString why_ = (missing); !why_.isEmpty()) {                                               \
            if (::kib::test::ServersRequired())                                                              \
                FAIL() << why_.toStdString();                                                                \
            GTEST_SKIP() << why_.toStdString();                                                              \
        }                                                                                                    \
    } while (false)
