#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The runner of the performance report: makes the measurements in one run and hands them to
# bench/report.py, which writes docs/performance.md:
#   - installs what it needs (scripts/bootstrap.sh) and builds the benchmarks and the program
#     (Release, in build-bench/);
#   - runs the benchmark programs one after another, each beside memcpy of the same 3840 x 2160
#     picture;
#   - times ImageMagick, libvips and libjpeg-turbo's own tools on that picture (hyperfine, medians);
#   - measures the program itself under a 3840 x 2160 virtual X server: its memory after start and
#     with a full-screen capture shown, and one idle minute (processor time, wake-ups).
# The outputs stay in build-bench/report-raw/; `python3 bench/report.py build-bench/report-raw
# REPORT.md` makes the report from them again.
#
#   bash bench/report.sh
#
# Settings from the environment: TOLVANE_BENCH_BUILD (build folder), TOLVANE_JOBS (build jobs,
# default all cores), TOLVANE_REPORT (the report's path), TOLVANE_IDLE_SECONDS (default 60),
# TOLVANE_PEER_RUNS (timed runs of each peer command, default 5).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TOLVANE_BENCH_BUILD:-$root/build-bench}
jobs=${TOLVANE_JOBS:-$(nproc)}
report=${TOLVANE_REPORT:-$root/docs/performance.md}
idle_seconds=${TOLVANE_IDLE_SECONDS:-60}
peer_runs=${TOLVANE_PEER_RUNS:-5}

# Everything this run makes lives here, in memory, and goes at the end; so do the processes it
# started, each stopped by its own pid.
work=$(mktemp -d /dev/shm/tolvane-report.XXXXXX)
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
began=$(date +%s)
log() { printf '[%4ss] %s\n' "$(($(date +%s) - began))" "$*" >&2; }
meta() { printf '%s\t%s\n' "$1" "$2" >>"$work/meta.tsv"; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg; }

# ---- packages and build -------------------------------------------------------------------------

log "packages"
bash "$root/scripts/bootstrap.sh" imagemagick libvips-tools hyperfine procps strace python3 >&2

log "build ($build, Release, $jobs jobs)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BENCH=ON >"$work/cmake.log"
ninja -C "$build" -j"$jobs" bench_form_commands bench_pixels bench_form_view bench_codecs tolvane >&2
# The grab benchmark is optional: without it the grab figures are left out.
if ! ninja -C "$build" -j"$jobs" bench_grab >"$work/bench_grab.build.log" 2>&1; then
  log "bench_grab did not build; grab figures left out"
fi

meta started "$(date -u '+%Y-%m-%d %H:%M UTC')"
meta commit "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)"
meta dirty "$(git -C "$root" status --porcelain --untracked-files=no 2>/dev/null | wc -l)"
meta cpu "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
meta cores "$(nproc)"
meta memory "$(awk '/MemTotal/ {printf "%.0f GiB", $2 / 1048576}' /proc/meminfo)"
meta kernel "$(uname -r)"
meta load_start "$(loadavg)"
meta peer_runs "$peer_runs"
for p in imagemagick libvips42 libjpeg62-turbo hyperfine; do
  meta "version_$p" "$(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo '?')"
done

# ---- our benchmarks ------------------------------------------------------------------------------

bench() {  # name [flags...]: runs one benchmark program, its JSON kept as name.json
  local name=$1
  shift
  log "$name"
  "$build/bench/$name" --benchmark_out="$work/$name.json" --benchmark_out_format=json "$@" \
    >"$work/$name.txt" 2>"$work/$name.err" || log "$name failed: $(tail -1 "$work/$name.err")"
}
repeat=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
bench bench_form_commands
bench bench_pixels
bench bench_form_view "${repeat[@]}"
bench bench_codecs "${repeat[@]}"
meta load_benchmarks "$(loadavg)"

# ---- virtual X servers: the grab benchmark, then the program itself ------------------------------

xvfb_pid=""
start_xvfb() {  # WxH: a virtual X server on a free display; sets DISPLAY and xvfb_pid
  local fd="$work/displayfd.$1"
  : >"$fd"
  exec 3>"$fd"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp +extension MIT-SHM >"$work/xvfb.$1.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  started+=("$xvfb_pid")
  for _ in $(seq 200); do
    [ -s "$fd" ] && break
    sleep 0.05
  done
  local number
  number=$(tr -dc 0-9 <"$fd")
  [ -n "$number" ] || { log "Xvfb $1 did not start"; return 1; }
  export DISPLAY=":$number"
}
stop_pid() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

for size in 1920x1080 3840x2160; do
  [ -x "$build/bench/bench_grab" ] || break
  start_xvfb "$size" || continue
  bench bench_grab
  mv -f "$work/bench_grab.json" "$work/grab-$size.json" 2>/dev/null || true
  mv -f "$work/bench_grab.txt" "$work/grab-$size.txt" 2>/dev/null || true
  stop_pid "$xvfb_pid"
done

# The program under a 3840 x 2160 server: memory after start, after a full-screen capture, and
# one idle minute. It runs from a copy, so that its settings file is written beside the copy.
log "program: memory and idle"
rollup() {  # pid: "Rss Pss" in kB
  awk '/^Rss:/ {r = $2} /^Pss:/ {p = $2} END {print r, p}' "/proc/$1/smaps_rollup"
}
cpu_ticks() {  # pid: utime + stime of all its threads
  sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'
}
switches() {  # pid: "thread:voluntary:involuntary ..." context switches of each of its threads
  for status in /proc/"$1"/task/*/status; do
    awk -v t="$(basename "$(dirname "$status")")" '/^voluntary_ctxt_switches/ {v = $2}
      /^nonvoluntary_ctxt_switches/ {n = $2} END {printf "%s:%s:%s ", t, v, n}' "$status" 2>/dev/null
  done
}
if start_xvfb 3840x2160; then
  if command -v openbox >/dev/null; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm=$!
    started+=("$wm")
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.05
    done
  fi
  mkdir -p "$work/app"
  cp "$build/src/app/tolvane" "$work/app/tolvane"
  (cd "$root" && TOLVANE_TRACE_CAPTURE=1 exec "$work/app/tolvane") 2>"$work/app.log" &
  app=$!
  started+=("$app")
  if timeout 30 xdotool search --sync --onlyvisible --name '^Tolvane 1\.0$' >/dev/null; then
    sleep 3
    meta mem_start "$(rollup "$app")"
    xdotool key ctrl+shift+f
    for _ in $(seq 200); do
      grep -q 'capture shown' "$work/app.log" && break
      sleep 0.05
    done
    if grep -q 'capture shown' "$work/app.log"; then
      sleep 3
      meta mem_capture "$(rollup "$app")"
      meta capture_size "$(xdotool getdisplaygeometry | tr ' ' x)"
      # The idle minute: nothing is pressed, nothing is shown anew.
      meta idle_seconds "$idle_seconds"
      meta clock_ticks "$(getconf CLK_TCK)"
      meta idle_cpu_before "$(cpu_ticks "$app")"
      meta idle_switches_before "$(switches "$app")"
      # strace shows each wait of the event loop and its timeout; where tracing is not allowed it
      # ends at once, and the rest of the minute is slept.
      idle_began=$(date +%s)
      timeout -s INT "$idle_seconds" strace -f -qq -tt -o "$work/idle.trace" -p "$app" \
        -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait 2>"$work/strace.err" || true
      left=$((idle_seconds - ($(date +%s) - idle_began)))
      [ "$left" -gt 0 ] && sleep "$left"
      meta idle_cpu_after "$(cpu_ticks "$app")"
      meta idle_switches_after "$(switches "$app")"
      meta mem_after_idle "$(rollup "$app")"
    else
      log "the capture did not show; memory with a picture left out"
    fi
  else
    log "the program's window did not appear; memory and idle figures left out"
  fi
  stop_pid "$app"
  [ -n "${wm:-}" ] && stop_pid "$wm"
  stop_pid "$xvfb_pid"
fi
unset DISPLAY

# ---- other programs on the same picture -------------------------------------------------------

log "peers"
"$build/bench/bench_form_commands" --save_picture="$work/in"
vips copy "$work/in.bmp" "$work/in.v"
meta picture_jpeg_bytes "$(stat -c %s "$work/in.jpg")"
cd "$work"
: >peers.tsv
peer() {  # id tool command...: the command's median over the runs, with hyperfine or by hand
  local id=$1 tool=$2
  shift 2
  local out="peer-$tool-$id.json"
  if command -v hyperfine >/dev/null; then
    hyperfine -N --style none --warmup 1 --runs "$peer_runs" --export-json "$out" "$*" \
      >/dev/null 2>>peers.err || { log "failed: $*"; return 0; }
  else
    "$@" >/dev/null 2>&1 || { log "failed: $*"; return 0; }
    local times=() t0 t1
    for _ in $(seq "$peer_runs"); do
      t0=$(date +%s%N)
      "$@" >/dev/null 2>&1
      t1=$(date +%s%N)
      times+=("$(((t1 - t0) / 1000))")
    done
    printf '{"results": [{"median": %s}]}\n' "$(printf '%s\n' "${times[@]}" | sort -n |
      awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)] / 1e6}')" >"$out"
  fi
  printf '%s\t%s\t%s\n' "$id" "$tool" "$*" >>peers.tsv
}
# Floors: process start on a 1 x 1 picture, and a copy of the picture that changes nothing.
peer start im convert -size 1x1 xc:black null:
peer start vips vips black tiny.v 1 1
peer noop im convert in.bmp out.bmp
peer noop vips vips copy in.v out.v
# Pixel operations. ImageMagick reads and writes BMP; libvips its own uncompressed format, its
# fastest (BMP would go through ImageMagick's reader).
peer invert im convert in.bmp -negate out.bmp
peer invert vips vips invert in.v out.v
peer flop im convert in.bmp -flop out.bmp
peer flop vips vips flip in.v out.v horizontal
peer flip im convert in.bmp -flip out.bmp
peer flip vips vips flip in.v out.v vertical
peer rot90 im convert in.bmp -rotate 90 out.bmp
peer rot90 vips vips rot in.v out.v d90
peer grey im convert in.bmp -colorspace Gray out.bmp
peer grey vips vips colourspace in.v out.v b-w
peer bright im convert in.bmp -evaluate Add 12.5% out.bmp
peer bright vips vips linear in.v out.v 1 32 --uchar
peer blur im convert in.bmp -blur 1x0.85 out.bmp
peer blur vips vips gaussblur in.v out.v 0.85
peer sharpen im convert in.bmp -sharpen 1x0.85 out.bmp
peer sharpen vips vips sharpen in.v out.v
peer noise im convert in.bmp +noise Uniform out.bmp
peer pixelize im convert in.bmp -scale 25% -scale 400% out.bmp
peer resize im convert in.bmp -filter point -resize 200% out.bmp
peer resize vips vips resize in.v out.v 2 --kernel nearest
# Codecs.
peer bmp-read im convert in.bmp null:
peer jpeg-encode im convert in.bmp -quality 84 out.jpg
peer jpeg-encode vips vips jpegsave in.v out.jpg --Q 84
peer jpeg-encode cjpeg cjpeg -quality 84 -outfile out.jpg in.bmp
peer jpeg-decode im convert in.jpg null:
peer jpeg-decode vips vips jpegload in.jpg out.v
peer jpeg-decode djpeg djpeg -bmp -outfile out.bmp in.jpg
# What the file system alone costs for the picture's bytes: the floor of any BMP read and write.
peer fs-read dd dd if=in.bmp of=/dev/null bs=256k
peer fs-write dd dd if=in.bmp of=out.bmp bs=1M
cd "$root"
meta load_end "$(loadavg)"
meta minutes "$(awk -v s="$(($(date +%s) - began))" 'BEGIN {printf "%.1f", s / 60}')"

# ---- the report ----------------------------------------------------------------------------------

log "writing $report"
mkdir -p "$(dirname "$report")"
python3 "$root/bench/report.py" "$work" "$report"
# The raw outputs stay beside the build for a closer look.
mkdir -p "$build/report-raw"
cp "$work"/*.txt "$work"/*.json "$work"/*.tsv "$work"/app.log "$work"/idle.trace "$work"/strace.err \
  "$build/report-raw/" 2>/dev/null || true
log "done: $report"
