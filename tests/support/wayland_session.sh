#!/usr/bin/env bash
# Runs a command inside a headless sway session of its own, with the desktop portal for
# screenshots, and ends the session with it; exits with the command's status.
#   wayland_session.sh COMMAND [ARGS...]
# The output HEADLESS-1 is 1280x800 and shows a known picture, written beforehand to
# $TOLVANE_WAYLAND_BACKGROUND (PNG, and the same as .ppm beside it); the command starts once grim
# sees exactly that picture. Inside: WAYLAND_DISPLAY, SWAYSOCK, XDG_RUNTIME_DIR and a private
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
  "${as[@]}" env HOME="$base/home" XDG_RUNTIME_DIR="$base/runtime" XDG_CONFIG_HOME="$base/home/.config" \
    TOLVANE_WAYLAND_BACKGROUND="$base/background.png" \
    dbus-run-session -- bash "$here/wayland_session.sh" --inside "$base" "$@"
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
poll() {
  local i
  for ((i = 0; i < 400; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

pixels ppm-of "$base/background.png" "$base/background.ppm" || fail "cannot write the background as PPM"

# The portal for wlroots needs PipeWire running, even for screenshots.
pipewire >"$base/pipewire.log" 2>&1 &
pids+=($!)

cat >"$base/sway.config" <<EOF
output HEADLESS-1 mode 1280x800 bg $base/background.png fill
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
dbus-update-activation-environment WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP SWAYSOCK ||
  fail "cannot pass the display to the session bus"

_background_shown() { grim -t ppm "$base/screen.ppm" 2>/dev/null && cmp -s "$base/screen.ppm" "$base/background.ppm"; }
poll _background_shown || fail "the output does not show the background picture"

cd "$base/home" || exit 1
"$@"
