#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the packaging icons: a red five-pointed star on a transparent
# background. The star is drawn once on a large canvas and scaled down to each
# size, so every size is smoothly anti-aliased from the same artwork.
# The same corners also make the scalable SVG of the desktop's icon theme.
# Needs ImageMagick (convert) and icnsutils (png2icns). Run it from anywhere;
# it rewrites the images beside itself.
set -euo pipefail
cd "$(dirname "$0")"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

canvas=1024
red='#e02424'

# The ten corners of the star, starting at the top point and going clockwise.
# The inner radius is the regular star's (sin 18° / sin 54° of the outer one);
# the star is moved down a little so that its bounding box is centred.
points=$(awk -v size=$canvas 'BEGIN {
    pi = atan2(0, -1)
    outer = 0.47 * size
    inner = outer * 0.381966
    cx = size / 2
    cy = size / 2 + 0.0955 * outer
    for (i = 0; i < 10; i++) {
        angle = -pi / 2 + i * pi / 5
        radius = (i % 2 == 0) ? outer : inner
        printf "%.2f,%.2f ", cx + radius * cos(angle), cy + radius * sin(angle)
    }
}')

convert -size ${canvas}x${canvas} xc:none -fill "$red" -draw "polygon $points" "$work/star.png"

mkdir -p hicolor
cat >hicolor/scalable.svg <<SVG
<!-- SPDX-License-Identifier: MIT -->
<svg xmlns="http://www.w3.org/2000/svg" width="$canvas" height="$canvas" viewBox="0 0 $canvas $canvas">
  <polygon fill="$red" points="${points% }"/>
</svg>
SVG

# One 8-bit RGBA PNG of the star at SIZE pixels, without metadata that would
# change from run to run (the build reads 32x32.png's pixels as they are).
star_png() {
    local size=$1 out=$2
    convert "$work/star.png" -resize "${size}x${size}" -strip \
        -define png:exclude-chunks=date,time PNG32:"$out"
}

star_png 32 32x32.png
star_png 128 128x128.png
star_png 256 128x128@2x.png

# The icon theme's sizes that the three above do not cover.
for size in 16 24 48 64; do
    star_png "$size" "hicolor/${size}x${size}.png"
done

# Draws the star at each size given after PREFIX and prints the files' paths.
star_set() {
    local prefix=$1
    shift
    for size in "$@"; do
        star_png "$size" "$work/$prefix-$size.png"
        echo "$work/$prefix-$size.png"
    done
}

mapfile -t icns_parts < <(star_set icns 16 32 48 128 256 512)
png2icns icon.icns "${icns_parts[@]}" >/dev/null

mapfile -t ico_parts < <(star_set ico 16 24 32 48 64 256)
convert "${ico_parts[@]}" icon.ico
