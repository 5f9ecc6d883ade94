#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a virtual X server (with openbox) on a free display for the tests, or stops it by its pids.
#   xserver.sh start DIR   writes DIR/display, DIR/xvfb.pid, DIR/wm.pid (screen: $XSERVER_SCREEN,
#                          default 1280x800x24)
#   xserver.sh stop DIR
set -u
cmd=${1:?start or stop}; dir=${2:?folder}
case "$cmd" in
start)
  mkdir -p "$dir"
  "$0" stop "$dir" >/dev/null 2>&1
  exec 3>"$dir/displayfd"
  # -noreset: otherwise the server resets whenever its last client leaves (our own probe below,
  # for one), and a window manager starting at that moment fails.
  Xvfb -displayfd 3 -screen 0 "${XSERVER_SCREEN:-1280x800x24}" -nolisten tcp -noreset +extension MIT-SHM >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$dir/displayfd" ] && break
    sleep 0.05
  done
  num=$(tr -dc '0-9' <"$dir/displayfd")
  if [ -z "$num" ]; then echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1; fi
  export DISPLAY=":$num"
  # The packaged configuration without the minimise animation: a screen dump taken while a
  # window shrinks away would catch it half-way.
  sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' \
    /etc/xdg/openbox/rc.xml >"$dir/openbox-rc.xml"
  grep -q '<animateIconify>no</animateIconify>' "$dir/openbox-rc.xml" ||
    { echo "cannot turn off openbox's minimise animation"; exit 1; }
  openbox --sm-disable --config-file "$dir/openbox-rc.xml" >"$dir/wm.log" 2>&1 &
  echo $! >"$dir/wm.pid"
  # Wait until the window manager has taken the screen; a fixture without it is no fixture.
  wm_up=""
  for _ in $(seq 200); do
    if ! kill -0 "$(cat "$dir/wm.pid")" 2>/dev/null; then break; fi
    # Until the window manager announces that it can activate windows, activating one fails.
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
      xprop -root _NET_SUPPORTED 2>/dev/null | grep -q '_NET_ACTIVE_WINDOW'; then
      wm_up=1
      break
    fi
    sleep 0.05
  done
  if [ -z "$wm_up" ]; then
    echo "the window manager did not start:"; cat "$dir/wm.log"
    "$0" stop "$dir"
    exit 1
  fi
  echo "$DISPLAY" >"$dir/display"
  echo "X server $DISPLAY up (pid $(cat "$dir/xvfb.pid"))"
  ;;
stop)
  for f in wm xvfb; do
    if [ -s "$dir/$f.pid" ]; then
      pid=$(cat "$dir/$f.pid")
      kill "$pid" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
      kill -9 "$pid" 2>/dev/null
      rm -f "$dir/$f.pid"
    fi
  done
  rm -f "$dir/display" "$dir/displayfd"
  echo "X server stopped"
  ;;
esac
exit 0
