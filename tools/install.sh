#!/bin/sh
# Brings a fresh Debian machine to a working state for building, testing and
# playing. Safe to run again.
set -eu
SUDO=
if [ "$(id -u)" != 0 ]; then
  SUDO=sudo
fi
PACKAGES="cmake make ninja-build g++ g++-multilib lib32asan8 lib32ubsan1
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  googletest wine wine32:i386 wine64 fonts-wine clang libclang-rt-14-dev
  xvfb xserver-xephyr xdotool x11-apps x11-utils imagemagick openbox libx11-dev:i386
  pulseaudio pulseaudio-utils libpulse0:i386"
missing=
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q $PACKAGES
fi
echo "install: all packages present"
