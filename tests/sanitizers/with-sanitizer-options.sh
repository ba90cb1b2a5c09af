#!/usr/bin/env bash
# Runs one test command with this project's sanitizer settings (the PLUNGER_SANITIZE
# build registers every test through it): LeakSanitizer skips the known leaks of
# libraries we do not own (lsan.supp), any report fails the test. Settings already in the
# environment come last and so win.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
leaks=1
# A run with a window loads Mesa's software GL driver, whose JIT-compiled code has no frame
# pointers: the fast unwinder cannot say where its allocations came from, so its one-time
# leaks match no suppression, and full unwinding makes the run hang in the driver. Those runs
# check memory errors and undefined behaviour only; every headless test checks leaks too.
# The windowed script checks say so in PLUNGER_WINDOWED (their CMake sets it); the windowed
# GoogleTest cases are the RenderSmoke ones.
if [ "${PLUNGER_WINDOWED:-0}" = 1 ]; then leaks=0; fi
case "$*" in
  *RenderSmoke*) leaks=0 ;;
esac
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=$leaks${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$@"
