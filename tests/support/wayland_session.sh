#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command inside a headless sway session of its own, with the desktop portal for
# screenshots, and ends the session with it; exits with the command's status.
#   wayland_session.sh COMMAND [ARGS...]
# The output HEADLESS-1 is 1280x800 and shows a known picture, written beforehand to
# $TOLVANE_WAYLAND_BACKGROUND (PNG); the command starts once grim sees exactly that picture and the
# screenshot portal answers. Inside: WAYLAND_DISPLAY, SWAYSOCK, XDG_RUNTIME_DIR and a private
# session bus; DISPLAY is unset and QT_QPA_PLATFORM=wayland.
# sway refuses to run as root: as root (CI), the session and the command run as user nobody, in a
# folder of its own. Every failure to set the session up ends with status 1 and says why.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pixels() { /usr/bin/python3 "$here/../program/pixels.py" "$@"; }

if [ "${1:-}" != --inside ]; then
  [ $# -gt 0 ] || { echo "usage: wayland_session.sh COMMAND [ARGS...]"; exit 2; }
  for tool in sway swaybg grim swaymsg wtype pipewire dbus-run-session \
    dbus-update-activation-environment /usr/libexec/xdg-desktop-portal \
    /usr/libexec/xdg-desktop-portal-wlr /usr/libexec/xdg-desktop-portal-gtk; do
    command -v "$tool" >/dev/null ||
      { echo "FAIL: the Wayland session cannot start: $tool is missing (run scripts/bootstrap.sh)"; exit 1; }
  done
  [ -e /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so ] ||
    ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so >/dev/null 2>&1 ||
    { echo "FAIL: the Wayland session cannot start: Qt's Wayland platform (qt6-wayland) is missing"; exit 1; }
  # One session on the machine at a time, whichever build folder or checkout runs it: the wlr
  # portal writes every screenshot to the same file, /tmp/out.png.
  exec 9>/tmp/tolvane-wayland-session.lock
  flock 9
  base=$(mktemp -d /tmp/tolvane-wayland-XXXXXX)
  chmod 755 "$base"
  mkdir -p "$base/home" "$base/runtime"
  chmod 700 "$base/runtime"
  pixels make-png "$base/background.png" 1280 800 17 || { echo "FAIL: cannot write the background"; exit 1; }
  as=()
  if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$base"
    as=(runuser -u nobody --)
  fi
  # The wlr portal writes every screenshot to /tmp/out.png; one left by another user would stop it.
  [ -e /tmp/out.png ] && [ ! -O /tmp/out.png ] && [ "$(id -u)" -eq 0 ] && rm -f /tmp/out.png
  unset DISPLAY DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY SWAYSOCK
  cd "$base" || exit 1
  # The document portal needs FUSE, which a container lacks: it would fail slowly, and the screenshot
  # portal waits for it on start. A service of the same name in the user's folder comes first.
  mkdir -p "$base/home/.local/share/dbus-1/services"
  printf '[D-BUS Service]\nName=org.freedesktop.portal.Documents\nExec=/bin/false\n' \
    >"$base/home/.local/share/dbus-1/services/org.freedesktop.portal.Documents.service"
  "${as[@]}" env HOME="$base/home" XDG_DATA_HOME="$base/home/.local/share" NO_AT_BRIDGE=1 GTK_A11Y=none XDG_RUNTIME_DIR="$base/runtime" XDG_CONFIG_HOME="$base/home/.config" \
    TOLVANE_WAYLAND_BACKGROUND="$base/background.png" \
    dbus-run-session -- bash "$here/wayland_session.sh" --inside "$base" "$@" 9>&-
  status=$?
  rm -rf "$base"
  exit $status
fi

# Inside the private bus, as the session's user.
base=$2
shift 2
pids=()
finish() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
}
trap finish EXIT
fail() {
  echo "FAIL: the Wayland session cannot start: $*"
  for log in "$base"/*.log; do echo "--- $log"; tail -20 "$log"; done
  exit 1
}
limit=20
source "$here/poll.bash"

pixels ppm-of "$base/background.png" "$base/background.ppm" || fail "cannot write the background as PPM"

# The portal for wlroots needs PipeWire running, even for screenshots.
pipewire >"$base/pipewire.log" 2>&1 &
pids+=($!)

cat >"$base/sway.config" <<EOF
output HEADLESS-1 mode 1280x800 pos 0 0 bg $base/background.png fill
default_border none
default_floating_border none
focus_follows_mouse no
EOF
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway --config "$base/sway.config" >"$base/sway.log" 2>&1 &
sway_pid=$!
pids+=("$sway_pid")

socket() { ls "$XDG_RUNTIME_DIR" 2>/dev/null | grep -m1 "$1"; }
_sway_up() {
  kill -0 "$sway_pid" 2>/dev/null || fail "sway ended"
  [ -n "$(socket '^wayland-[0-9]*$')" ] && [ -n "$(socket '^sway-ipc\..*\.sock$')" ]
}
poll _sway_up || fail "sway did not open its sockets"
export WAYLAND_DISPLAY=$(socket '^wayland-[0-9]*$')
export SWAYSOCK=$XDG_RUNTIME_DIR/$(socket '^sway-ipc\..*\.sock$')
export XDG_CURRENT_DESKTOP=sway XDG_SESSION_TYPE=wayland QT_QPA_PLATFORM=wayland
# The portals, started by the bus, must find the display.
# No accessibility bus: the GTK portal would start one and wait for it.
dbus-update-activation-environment WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP SWAYSOCK \
  NO_AT_BRIDGE GTK_A11Y ||
  fail "cannot pass the display to the session bus"

# The wlroots portal needs PipeWire; it starts with the first portal call below.
_pipewire_up() { [ -S "$XDG_RUNTIME_DIR/pipewire-0" ]; }
poll _pipewire_up || fail "PipeWire did not open its socket"

_background_shown() { grim -t ppm "$base/screen.ppm" 2>/dev/null && cmp -s "$base/screen.ppm" "$base/background.ppm"; }
poll _background_shown || fail "the output does not show the background picture"

# The portals start on demand. Under load the wlroots one has been seen to take the bus's whole
# reply timeout (25 s) to start: start them now, so that the command meets them ready.
dbus-send --session --print-reply --reply-timeout=120000 --dest=org.freedesktop.portal.Desktop \
  /org/freedesktop/portal/desktop org.freedesktop.DBus.Properties.Get \
  string:org.freedesktop.portal.Screenshot string:version >"$base/portal.log" 2>&1 ||
  fail "the desktop portal does not answer"
grep -q uint32 "$base/portal.log" || fail "the desktop portal offers no screenshots"

cd "$base/home" || exit 1
"$@"
