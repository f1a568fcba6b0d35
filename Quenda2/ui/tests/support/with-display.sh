#!/bin/sh
# Runs one test of the QML tests. A test whose name holds "Drawing" grabs its window, so it runs
# on a private X server (Xvfb) with Mesa's software OpenGL; every other test runs offscreen.
set -eu

needs_display=no
for argument in "$@"; do
  case "$argument" in
    --gtest_filter=*Drawing*) needs_display=yes ;;
  esac
done

if [ "$needs_display" = no ]; then
  exec "$@"
fi
export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
