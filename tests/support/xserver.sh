#!/usr/bin/env bash
# Starts a virtual X server (with openbox) on a free display for the tests, or stops it by its pids.
#   xserver.sh start DIR   writes DIR/display, DIR/xvfb.pid, DIR/wm.pid
#   xserver.sh stop DIR
set -u
cmd=${1:?start or stop}; dir=${2:?folder}
case "$cmd" in
start)
  mkdir -p "$dir"
  "$0" stop "$dir" >/dev/null 2>&1
  exec 3>"$dir/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp +extension MIT-SHM >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$dir/displayfd" ] && break
    sleep 0.05
  done
  num=$(tr -dc '0-9' <"$dir/displayfd")
  if [ -z "$num" ]; then echo "Xvfb did not start:"; cat "$dir/xvfb.log"; exit 1; fi
  export DISPLAY=":$num"
  openbox --sm-disable >"$dir/wm.log" 2>&1 &
  echo $! >"$dir/wm.pid"
  # Wait until the window manager has taken the screen.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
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
