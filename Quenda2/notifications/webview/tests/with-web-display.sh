#!/bin/sh
# Runs the web view's tests on a private X server (Xvfb) with Mesa's software OpenGL, as the
# drawing tests of Quenda.UI run.
set -eu
# Chromium will not start its sandbox as root (the test machines run tests as root); the
# program itself keeps the sandbox.
if [ "$(id -u)" = 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
# Under the sanitizers: Chromium, linked in this process, deletes some of its own objects through
# a base of another size (new-delete-type-mismatch in ~WebContentsAdapter) and leaves allocations
# at exit. The options below cover that and only that: the rest of ASan stays on, and the leak
# check keeps running with the suppressions of the web engine's own libraries. Chromium is built
# without frame pointers, so the fast unwinder stops inside it and leaves stacks that no
# suppression can name: allocations are unwound the slow, complete way instead.
here=$(cd "$(dirname "$0")" && pwd)
# With QUENDA_WEBENGINE_LEAK_CHECK=0 a test keeps the fast unwinder and leaves the leak check out:
# the slow one can deadlock against the engine's own threads loading libraries (seen with pages
# loaded by address), and without it the engine's leaks have no stacks to suppress by.
if [ "${QUENDA_WEBENGINE_LEAK_CHECK:-1}" = 0 ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0:detect_leaks=0"
else
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0:fast_unwind_on_malloc=0"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/webengine-lsan.supp"
fi
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
exec "$(dirname "$0")/../../../../TestSupport/with-x-server.sh" "-screen 0 1280x1024x24 -nolisten tcp" "$@"
