#!/usr/bin/env bash
# Makes the sample folder the viewer opens when it is started without a path:
#   make-samples.sh OUT_DIR GLANC
# Landscapes of 1600x1200 and more in several formats, a 20-page comic book of 1200x1800 pages
# with their numbers drawn on them, and a nested folder of holiday pictures. Deterministic:
# the plasma textures are seeded, no dates or tool names are written, zip times are fixed.
# Needs ImageMagick's convert and zip; the Targa file is written by our own glanc convert
# (bottom-up rows with the origin flag saying so, which netpbm's tgatoppm reads as we do).
# Numbers are drawn from segments, so no font is involved.
set -euo pipefail
out=$1
glanc=$2
export TZ=UTC
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out/holidays/2019" "$out/holidays/2020"
# PNG writers put the time of writing into the file unless told not to.
png=(-strip -define png:exclude-chunks=date,time)

# A landscape: sky gradient, a sun, two hills covered with a plasma texture, a little grain.
#   scene WIDTHxHEIGHT SEED SKY_TOP SKY_BOTTOM SUN HILL_DARK HILL_LIGHT OUTPUT_OPTIONS... FILE
scene() {
  local size=$1 seed=$2 top=$3 bottom=$4 sun=$5 dark=$6 light=$7
  shift 7
  local w=${size%x*} h=${size#*x}
  convert -size "${w}x$((h / 2))" -seed "$seed" plasma:grey50-grey50 -colorspace Gray \
    -blur 0x1.2 -auto-level +level-colors "$dark,$light" "$work/hill.png"
  convert -size "$size" "gradient:$top-$bottom" \
    -fill "$sun" -draw "circle $((w * 7 / 10)),$((h / 3)) $((w * 7 / 10)),$((h / 3 - h / 14))" \
    \( -size "$size" xc:none -tile "$work/hill.png" \
       -draw "ellipse $((w / 4)),$((h * 26 / 25)) $((w * 11 / 25)),$((h * 9 / 25)) 0,360" \) \
    -composite \
    \( -size "$size" xc:none -tile "$work/hill.png" \
       -draw "ellipse $((w * 4 / 5)),$((h * 27 / 25)) $((w * 2 / 5)),$((h * 8 / 25)) 0,360" \
       -modulate 80 \) -composite \
    -seed "$seed" -attenuate 0.3 +noise Gaussian "$@"
}

scene 1600x1200 3 '#1e3c72' '#f4a261' '#ffd166' '#1d4d33' '#7fbf6f' -strip -quality 88 \
  -sampling-factor 2x2 "$out/evening hills.jpg"
scene 2048x1365 5 '#48cae4' '#caf0f8' '#fff3b0' '#2d6a4f' '#b7e4c7' "${png[@]}" \
  "PNG24:$out/summer meadow.png"
scene 1600x1200 7 '#5f0f40' '#fb8b24' '#e36414' '#3d2b1f' '#c08552' -strip -depth 8 \
  -compress LZW +set date:create +set date:modify "$out/desert dusk.tif"
scene 1600x1200 9 '#0b132b' '#3a506b' '#e0e1dd' '#1b263b' '#778da9' -strip -colors 256 \
  "$out/moonlit valley.gif"
scene 1600x1200 13 '#6d597a' '#e56b6f' '#eaac8b' '#355070' '#b56576' -type truecolor \
  "BMP3:$out/autumn ridge.bmp"
scene 1600x1200 17 '#023e8a' '#90e0ef' '#ffffff' '#1b4332' '#95d5b2' -strip -depth 8 \
  "$work/coast.ppm"
"$glanc" convert "$work/coast.ppm" "$out/coast.tga" >/dev/null
scene 1600x1200 19 '#2b2d42' '#8d99ae' '#edf2f4' '#4a4e69' '#c9ada7' -strip -colorspace Gray \
  -depth 8 "$out/winter fog.pgm"

# The holiday folders: smaller JPEG pictures, two years.
scene 1600x1200 23 '#00b4d8' '#ade8f4' '#ffea00' '#386641' '#a7c957' -strip -quality 85 \
  "$out/holidays/2019/beach.jpg"
scene 1600x1200 29 '#7400b8' '#ffafcc' '#ffd60a' '#40916c' '#d8f3dc' -strip -quality 85 \
  "$out/holidays/2019/garden.jpg"
scene 1600x1200 31 '#14213d' '#fca311' '#e5e5e5' '#283618' '#dda15e' -strip -quality 85 \
  "$out/holidays/2020/lake.jpg"

# Seven-segment digits: the segments a b c d e f g of each digit, lit or dark.
segments=(1111110 0110000 1101101 1111001 0110011 1011011 1011111 1110000 1111111 1111011)
# draw commands for digit $1 with its top left corner at $2,$3 and a segment length of $4
digit() {
  local on=${segments[$1]} x=$2 y=$3 l=$4 t=$(($4 / 5)) cmds=""
  local -a rect=(
    "$x,$y $((x + l)),$((y + t))"                       # a: top
    "$((x + l - t)),$y $((x + l)),$((y + l))"           # b: upper right
    "$((x + l - t)),$((y + l)) $((x + l)),$((y + 2 * l))"  # c: lower right
    "$x,$((y + 2 * l - t)) $((x + l)),$((y + 2 * l))"   # d: bottom
    "$x,$((y + l)) $((x + t)),$((y + 2 * l))"           # e: lower left
    "$x,$y $((x + t)),$((y + l))"                       # f: upper left
    "$x,$((y + l - t / 2)) $((x + l)),$((y + l + t / 2))"  # g: middle
  )
  for s in 0 1 2 3 4 5 6; do
    [ "${on:$s:1}" = 1 ] && cmds+="rectangle ${rect[$s]} "
  done
  printf '%s' "$cmds"
}

# The comic book: twenty pages of panels whose names differ only in their number, each page
# number drawn at the foot of its page.
pages="$work/pages"
mkdir -p "$pages"
for i in $(seq 1 20); do
  n=$(printf '%02d' "$i")
  hue=$(((i * 37) % 360))
  numbers="$(digit $((i / 10)) 520 1650 60) $(digit $((i % 10)) 610 1650 60)"
  convert -size 1200x1800 xc:'#fdfcdc' -stroke '#00171f' -strokewidth 8 \
    -fill "hsl($hue,60%,70%)" -draw 'rectangle 60,60 1140,560' \
    -fill "hsl($(((hue + 120) % 360)),55%,65%)" -draw 'rectangle 60,600 580,1560' \
    -fill "hsl($(((hue + 240) % 360)),50%,75%)" -draw 'rectangle 620,600 1140,1560' \
    -fill '#f07167' -draw "circle $((200 + i * 35)),310 $((200 + i * 35)),$((220 + i * 3))" \
    -fill '#0081a7' -draw "rectangle 140,$((1500 - i * 30)) 500,1500" \
    -fill '#fed9b7' -draw "ellipse 880,1080 $((120 + i * 6)),$((200 - i * 4)) 0,360" \
    -stroke none -fill '#00171f' -draw "$numbers" "${png[@]}" "PNG8:$pages/page$n.png"
  touch -d '2020-01-01 00:00:00' "$pages/page$n.png"
done
rm -f "$out/comic.cbz"
(cd "$pages" && zip -q -X -D -9 "$out/comic.cbz" page*.png)
