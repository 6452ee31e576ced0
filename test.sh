#!/usr/bin/env bash
# Installs what is missing, builds, and runs all tests. Needs no display. Usage: ./test.sh [default|asan]
#
# For the run it starts the servers that tests use, each on 127.0.0.1 in a folder of its own, and stops them
# at the end, also after a failure or Ctrl+C: the web map server, the print server and the PostgreSQL server.
# A test whose server is missing fails here (see tests/support/test_servers.h). At the end it checks that the
# tests left the program folder as the build made it and added nothing to the checkout, and sums up what ran
# and what was skipped in each test program. CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL limit the
# jobs of the build and of the tests.
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}
build=build
[ "$preset" = default ] || build=build-$preset

tools/install-packages
cmake --preset "$preset"
cmake --build --preset "$preset"

run=$(mktemp -d "${TMPDIR:-/tmp}/kib-test.XXXXXX")
stops=()
# The command, kept to be run at the end.
at_end() {
    stops+=("$(printf '%q ' "$@")")
}
stop_servers() {
    for ((i = ${#stops[@]} - 1; i >= 0; i--)); do
        eval "${stops[i]}" || true
    done
    rm -rf "$run"
}
trap stop_servers EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fail() {
    echo "./test.sh failed: $1" >&2
    exit 1
}

line=$(tests/fixtures/webmap/start-web-map-server) || fail "the test web map server did not start"
read -r KIB_TEST_WMS KIB_TEST_WMS_LOG wms_pid wms_root <<<"$line"
at_end tests/fixtures/webmap/stop-web-map-server "$wms_pid" "$wms_root"

KIB_TEST_CUPS_OUT=$run/printed
line=$(tests/fixtures/cups/start-print-server "$KIB_TEST_CUPS_OUT") || fail "the test print server did not start"
read -r CUPS_SERVER cups_pid cups_root <<<"$line"
at_end tests/fixtures/cups/stop-print-server "$cups_pid" "$cups_root"

line=$(tests/fixtures/postgres/start-database-server) || fail "the test PostgreSQL server did not start"
read -r KIB_TEST_POSTGRES_PORT postgres_root <<<"$line"
at_end tests/fixtures/postgres/stop-database-server "$postgres_root"

export KIB_TEST_WMS KIB_TEST_WMS_LOG CUPS_SERVER KIB_TEST_CUPS_OUT KIB_TEST_POSTGRES_PORT
export KIB_TEST_SERVERS_REQUIRED=1

# What the build put into the program folder: each entry, with each file's digest.
program_folder() {
    (cd "$build/bin" && find . -printf '%y %p %l\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}
checkout() {
    git status --porcelain --untracked-files=all 2>/dev/null || true
}
program_folder >"$run/program-folder"
checkout >"$run/checkout"

rm -rf "$build/test-reports"
status=0
ctest --preset "$preset" --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" 2>&1 | tee "$run/ctest.log" || status=1

failures=()
if ! program_folder | diff "$run/program-folder" - >"$run/program-folder.diff"; then
    echo "The tests changed the program folder $build/bin (< as built, > after the tests):"
    grep '^[<>]' "$run/program-folder.diff" | head -40
    failures+=("the tests changed the program folder $build/bin")
fi
if ! checkout | diff "$run/checkout" - >"$run/checkout.diff"; then
    echo "The tests changed the checkout (< before, > after the tests):"
    grep '^[<>]' "$run/checkout.diff" | head -40
    failures+=("the tests changed the checkout")
fi
tools/summarize-tests "$build" "$run/ctest.log" || failures+=("a test program left no report")
for failure in "${failures[@]}"; do
    echo "./test.sh failed: $failure"
done
[ "$status" = 0 ] && [ ${#failures[@]} = 0 ]
