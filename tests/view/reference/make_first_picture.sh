#!/bin/sh
# Makes first_picture.png: glancerly started on a folder of three pictures under Xvfb shows
# the first of them (by name). Needs xvfb-run, ImageMagick (convert, import) and a built
# glancerly; run from anywhere:
#   tests/view/reference/make_first_picture.sh BUILD_DIR
set -eu
build=${1:?usage: make_first_picture.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pics" "$work/config"
convert -size 640x480 gradient:'#3060c0-#f0a030' -fill white -draw "circle 320,240 320,120" \
  -fill '#c02020' -draw "rectangle 40,40 200,160" "$work/pics/a_first.png"
convert -size 500x400 xc:'#208020' "$work/pics/b_second.jpg"
convert -size 300x200 xc:'#202080' "$work/pics/c_third.bmp"
cat > "$work/run.sh" <<INNER
#!/bin/sh
GLANCERLY_CONFIG_DIR="$work/config" "$build/glancerly" "$work/pics" >"$work/log" 2>&1 &
pid=\$!
sleep 4
import -window root "$here/first_picture.png"
kill \$pid
wait \$pid || true
INNER
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$work/run.sh"
