#!/usr/bin/env bash
# The tests whose code runs on several threads (TFTP server and client, the poll and socket waits),
# built and run under ThreadSanitizer in a build folder of their own. Any report fails the run, apart
# from the hand-offs inside Qt listed in tests/tsan.supp (Qt itself is not built with TSan, so TSan
# cannot see the locks inside it).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
TESTS="tst_PollWaiter tst_SocketWaiter tst_UdpSocket tst_Session tst_IdTrivialFTP tst_IdTrivialFTPServer tst_BackgroundClient"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_TSAN=ON >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target $TESTS
symbolizer=$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)
export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1 exitcode=66${symbolizer:+ external_symbolizer_path=$symbolizer}"
cd "$BUILD_DIR" && ctest --output-on-failure -R "^($(echo $TESTS | tr ' ' '|'))\$"
