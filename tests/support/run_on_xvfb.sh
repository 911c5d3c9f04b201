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

# The server picks a free display number itself and writes it down, so runs that start at the
# same moment never share a server. It is ready once a client's question is answered there; one
# that ends before (a busy machine, a number another server took meanwhile) is started again.
# -noreset: the probe's leaving must not start a server reset while the command connects.
start_server() {
  : >"$home/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$home/display" \
    >/dev/null 2>&1 &
  server=$!
  pids+=("$server")
  display=""
  for _ in $(seq 400); do
    if grep -q '^[0-9][0-9]*$' "$home/display" 2>/dev/null; then
      display=":$(head -n 1 "$home/display")"
      break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$display" ] || return 1
  for _ in $(seq 400); do
    DISPLAY="$display" xdotool getmouselocation >/dev/null 2>&1 && return 0
    kill -0 "$server" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
started=""
for _ in 1 2 3; do
  if start_server; then started=1; break; fi
  kill "$server" 2>/dev/null
done
[ -n "$started" ] || { echo "run_on_xvfb: no X server could start" >&2; exit 1; }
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
