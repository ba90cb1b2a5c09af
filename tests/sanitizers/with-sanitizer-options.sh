#!/usr/bin/env bash
# Runs one test command with this project's sanitizer settings (the PLUNGER_SANITIZE
# build registers every test through it): LeakSanitizer skips the known leaks of
# libraries we do not own (lsan.supp), any report fails the test. Settings already in the
# environment come last and so win.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Leaks inside dlopen()ed drivers only match their suppressions with full stacks, which the
# fast unwinder cannot give there.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$@"
