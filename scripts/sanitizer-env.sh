# Sourced by the scripts that run the sanitized tree's tests: the run-time options every such run
# takes.
export QT_QPA_PLATFORM=offscreen
# Qt Quick draws with its software renderer here: the OpenGL driver is loaded and unloaded again
# by Qt, and what it leaves allocated can no longer be named, so no suppression could hold it.
export QT_QUICK_BACKEND=software
# The leak checker finds thread-local blocks through the threads' own descriptors, which it scans
# anyway: followed through its hook on __tls_get_addr instead, it read a bogus block of a module the
# program opens with dlopen and its tracer crashed at exit (a third of the runs of the recognition
# tests), failing a test whose cases had all passed.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_init_order=1:intercept_tls_get_addr=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0}"
