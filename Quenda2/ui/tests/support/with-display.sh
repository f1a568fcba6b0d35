#!/bin/sh
# Runs the QML tests. A test whose name holds "Drawing" grabs its window, so it runs on a private
# X server (Xvfb) with Mesa's software OpenGL; every other test runs offscreen. A run that names
# its tests (--gtest_filter) goes to one of the two; a run that does not (a CTest shard, or the
# whole executable) runs its other tests offscreen and then its drawing tests under Xvfb, so that
# no drawing test falls back to the offscreen platform and skips itself unseen.
set -eu

filtered=no
needs_display=no
for argument in "$@"; do
  case "$argument" in
    --gtest_filter=*Drawing*) filtered=yes; needs_display=yes ;;
    --gtest_filter=* | --gtest_list_tests) filtered=yes ;;
  esac
done

# Mesa's GL driver leaves an allocation at exit from a library it has already unloaded, which no
# leak suppression can name: the drawing run checks no leaks (the offscreen run checks the same
# code's); every other sanitizer check stays.
on_display() {
  QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 WAYLAND_DISPLAY= \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$(dirname "$0")/../../../../TestSupport/with-x-server.sh" "-screen 0 1280x1024x24 -nolisten tcp" "$@"
}

# An executable whose tests play media through GStreamer sets QUENDA_NO_LEAK_CHECK: the leak
# checker's thread tracer crashes at exit on the threads the media framework still runs, after
# every test passed; its other sanitizer checks stay.
if [ "${QUENDA_NO_LEAK_CHECK:-}" = 1 ]; then
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  export ASAN_OPTIONS
fi

if [ "$filtered" = yes ]; then
  if [ "$needs_display" = yes ]; then
    on_display "$@"
    exit
  fi
  exec "$@"
fi

# A CTest shard may leave some tests (QUENDA_TESTS_APART, a GoogleTest pattern list) to shards of
# their own (QUENDA_TESTS_ONLY) that run them under other sanitizer options; none of them draws.
if [ -n "${QUENDA_TESTS_ONLY:-}" ]; then
  exec "$@" --gtest_filter="$QUENDA_TESTS_ONLY"
fi
"$@" --gtest_filter="-*Drawing*${QUENDA_TESTS_APART:+:$QUENDA_TESTS_APART}"
# The X server starts only for an executable that has drawing tests.
if "$@" --gtest_list_tests --gtest_filter=*Drawing* | grep -q '^  '; then
  on_display "$@" --gtest_filter=*Drawing*
fi
