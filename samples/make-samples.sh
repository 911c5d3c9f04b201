#!/usr/bin/env bash
# Makes the sample pictures and the sample comic book in this folder. Deterministic: the
# same tools give the same bytes (no dates or tool names are written, zip times are fixed).
# Needs ImageMagick's convert and zip. Text is not drawn, so no font is involved.
set -euo pipefail
cd "$(dirname "$0")"
export TZ=UTC
# PNG writers put the time of writing into the file unless told not to.
png=(-strip -define png:exclude-chunks=date,time)

scene() {  # a small landscape: sky gradient, sun, hills; $1 sky top, $2 sky bottom, $3 sun,
  # then the output options and file
  local top=$1 bottom=$2 sun=$3
  shift 3
  convert -size 96x72 "gradient:$top-$bottom" \
    -fill "$sun" -draw 'circle 62,26 62,14' \
    -fill '#2a6f4f' -draw 'ellipse 20,78 50,26 0,360' \
    -fill '#3f8f5f' -draw 'ellipse 80,80 46,22 0,360' "$@"
}

scene '#1e3c72' '#f4a261' '#ffd166' -type palette -compress None BMP3:sunset.bmp
scene '#0b132b' '#3a506b' '#e0e1dd' "${png[@]}" PNG24:night.png
scene '#48cae4' '#caf0f8' '#fff3b0' -strip -quality 85 -sampling-factor 2x2 day.jpg
scene '#6d597a' '#e56b6f' '#eaac8b' -colors 32 +dither -strip dusk.gif
scene '#023e8a' '#90e0ef' '#ffffff' -compress RLE -strip sea.tga
scene '#3d405b' '#f2cc8f' '#e07a5f' -type palette -strip autumn.pcx
scene '#2b2d42' '#8d99ae' '#edf2f4' -strip -depth 8 winter.ppm
scene '#000000' '#ffffff' '#dddddd' -colorspace Gray -strip -depth 8 fog.pgm
scene '#5f0f40' '#fb8b24' '#e36414' -strip -depth 8 -compress LZW +set date:create +set date:modify \
  evening.tif

# A comic book: three pages whose names differ only in their number.
pages=$(mktemp -d)
trap 'rm -rf "$pages"' EXIT
for i in 1 2 3; do
  convert -size 64x90 xc:'#fdfcdc' -fill '#0081a7' -stroke '#00171f' \
    -draw "rectangle 6,6 57,$((20 + i * 20))" -fill '#f07167' \
    -draw "circle 32,72 32,$((72 - i * 4))" "${png[@]}" "PNG8:$pages/page0$i.png"
  touch -d '2020-01-01 00:00:00' "$pages/page0$i.png"
done
rm -f comic.cbz
(cd "$pages" && zip -q -X -D -9 "$OLDPWD/comic.cbz" page01.png page02.png page03.png)
