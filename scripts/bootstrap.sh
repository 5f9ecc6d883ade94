#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages Tolvane needs to build, test and run. Does nothing when all are there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev libxkbcommon-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-shm0-dev libxcb-randr0-dev libx11-xcb-dev
  # The mouse pointer's picture in captures.
  libxcb-xfixes0-dev
  # The benches that watch the program from outside (XTest input, damage of the screen).
  libxcb-xtest0-dev libxcb-damage0-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool xclip x11-apps x11-utils x11-xserver-utils xdg-utils fonts-dejavu-core python3
  # A private session bus for the command line's whole-program tests.
  dbus-daemon dbus-bin
  # Processes found by name and session (the clipboard holder's tests).
  procps
  # The printed page as pixels: a PDF printed by the program, drawn by pdftoppm.
  poppler-utils
  # Reading words back from a picture: a redacted word must not be legible.
  tesseract-ocr tesseract-ocr-eng
  # Wayland: Qt's native platform, and a headless sway with the screenshot portal for the Wayland tests.
  qt6-wayland sway swaybg grim wtype wl-clipboard libwayland-dev
  xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk pipewire pipewire-bin
  # Installing and packaging: the desktop's checkers, CPack's Debian tools, lintian.
  desktop-file-utils appstream dpkg-dev file lintian
)
# Extra packages a caller asks for (the fuzzing and benchmark scripts).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo=sudo; else
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
