# Shared steps of the whole-program tests: the X server of the fixture, a private copy of the
# program (its settings file lands beside it), starting it and waiting for windows.
set -u
exe_src=${1:?path of the tolvane executable}
root=${TOLVANE_SOURCE_DIR:?}
display=$(cat "${TOLVANE_XDIR:?}/display" 2>/dev/null) || { echo "no X server fixture"; exit 1; }
export DISPLAY=$display QT_QPA_PLATFORM=xcb
work=$(mktemp -d /tmp/tolvane-program-XXXXXX)
cp "$exe_src" "$work/tolvane"
exe=$work/tolvane
app_pid=""

cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }

# Starts the program from the repository root (where language/ is) and waits for its main window.
start_program() {
  (cd "$root" && exec "$exe") >"$work/out.log" 2>&1 &
  app_pid=$!
  main_window=$(xdotool search --sync --limit 1 --onlyvisible --name '^Tolvane 1\.0$' 2>/dev/null) \
    || fail "main window did not appear"
}

# Waits up to $2 seconds for the program to end; sets exit_code.
wait_exit() {
  local limit=$(( ${1:-10} * 20 ))
  for _ in $(seq "$limit"); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$app_pid" 2>/dev/null && fail "program did not end"
  wait "$app_pid"; exit_code=$?
  app_pid=""
}
