#!/usr/bin/env bash
# Runs one test command with this project's sanitizer settings (the PLUNGER_SANITIZE
# build registers every test through it): LeakSanitizer skips the known leaks of
# libraries we do not own (lsan.supp), any report fails the test. Settings already in the
# environment come last and so win.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
unwind=""
# Leaks inside the dlopen()ed GL driver only match their suppressions with full stacks,
# which the fast unwinder cannot give there; full unwinding is slow, so only the tests
# that open a window pay for it.
case "$*" in
  *RenderSmoke* | *smoke_test.sh* | *e2e_tests.sh* | *hit_feedback_tests.sh*) unwind=":fast_unwind_on_malloc=0" ;;
esac
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0$unwind${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1$unwind${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
exec "$@"
