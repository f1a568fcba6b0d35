#!/bin/sh
# Runs a test of the fixture harness's renders on a private X server (Xvfb, a free display
# number; its screen QUENDA_XVFB_SCREEN, 800x600x24 unless set) with Mesa's software OpenGL;
# listing the tests needs no display.
set -eu

for argument in "$@"; do
  case "$argument" in
    --gtest_list_tests) exec "$@" ;;
  esac
done

export QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY
exec "$(dirname "$0")/../../../../TestSupport/with-x-server.sh" "-screen 0 ${QUENDA_XVFB_SCREEN:-800x600x24} -nolisten tcp" "$@"
