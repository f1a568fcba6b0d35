#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Quenda need (clang and its
# fuzzer and sanitizer runtimes for scripts/fuzz.sh), and the German locale the tests of
# locale-independent number formatting run under.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-declarative-dev qcoro-qt6-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtquick-templates qml6-module-qtqml-workerscript
  libgrpc++-dev protobuf-compiler-grpc libprotobuf-dev protobuf-compiler
  nlohmann-json3-dev libplist-dev libsndfile1-dev libsoxr-dev
  libavformat-dev libavcodec-dev qt6-multimedia-dev shared-mime-info
  pulseaudio pulseaudio-utils
  libkissfft-dev libopencv-dnn-dev python3-onnx
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  zlib1g-dev libzip-dev
  qt6-httpserver-dev libsodium-dev
  qtkeychain-qt6-dev gnome-keyring dbus libglib2.0-bin
  qml6-module-qtquick-shapes qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qt5compat-graphicaleffects
  qt6-shadertools-dev qt6-5compat-dev qt6-declarative-private-dev qt6-base-private-dev
  fonts-material-design-icons-iconfont fonts-inter xvfb xauth libgl1-mesa-dri qt6-qpa-plugins python3 fonts-dejavu-core
  libcmark-gfm-dev libcmark-gfm-extensions-dev qt6-webengine-dev qml6-module-qtwebengine qt6-webchannel-dev qml6-module-qtwebchannel
  libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-xkb-dev
  qml6-module-qtmultimedia gstreamer1.0-plugins-good gstreamer1.0-libav
  locales
)

"$(dirname "$0")/install-packages.sh" "${packages[@]}"

# A comma for the decimal point: the tests that numbers are written with a full stop whatever the
# process's locale are skipped without it.
if ! locale -a 2> /dev/null | grep -ix 'de_DE\.utf-\?8' > /dev/null; then
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  echo "install-deps: generating the de_DE.UTF-8 locale"
  $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen > /dev/null
  $sudo locale-gen > /dev/null
fi
