#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb on the first free display number, and with
# --openbox a window manager on it, as users run their windows. The server and the window
# manager are stopped afterwards. Exits with the command's code, or 77 (the test is skipped)
# when Xvfb, xdotool or openbox is missing.
#   run_on_xvfb.sh [--openbox] -- COMMAND [ARGS...]
set -u
wm=""
if [ "${1:-}" = "--openbox" ]; then wm=openbox; shift; fi
[ "${1:-}" = "--" ] && shift
for tool in Xvfb xdotool $wm; do
  command -v "$tool" >/dev/null || { echo "run_on_xvfb: no $tool" >&2; exit 77; }
done

home=$(mktemp -d /tmp/glanc-xvfb-run-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT

display=""
for n in $(seq 150 199); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do
    if DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then break; fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  # A server that lost the number to another one starting at the same moment has ended.
  if kill -0 "$server" 2>/dev/null && DISPLAY=":$n" xdotool getmouselocation >/dev/null 2>&1; then
    display=":$n"
    pids+=("$server")
    break
  fi
  kill "$server" 2>/dev/null
done
[ -n "$display" ] || { echo "run_on_xvfb: no X server could start" >&2; exit 1; }
export DISPLAY="$display" QT_QPA_PLATFORM=xcb GLANC_XVFB_INPUT=1 GLANC_XVFB_WM="${wm:-none}"
unset WAYLAND_DISPLAY

if [ -n "$wm" ]; then
  # Its own configuration folder, so a user's openbox settings change nothing here.
  XDG_CONFIG_HOME="$home" HOME="$home" openbox --sm-disable >/dev/null 2>&1 &
  pids+=("$!")
  # Ready once it answers what only a window manager answers.
  for _ in $(seq 200); do
    xdotool get_num_desktops >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdotool get_num_desktops >/dev/null 2>&1 || { echo "run_on_xvfb: openbox did not start" >&2; exit 1; }
fi

"$@"
