#!/usr/bin/env bash
# Redraws the brand images in assets/brand from padlock.svg.part.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert (imagemagick).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../../../../assets/brand"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
padlock="$(cat "$here/padlock.svg.part")"

"$here/app-icon.sh" "$work/app-icon.svg"

# For masking: the tile colour to the edges, the padlock inside the central safe circle.
cat > "$work/maskable.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">
  <rect width="256" height="256" fill="#f4f4f0"/>
  <g transform="translate(128 130) scale(0.68) translate(-128 -138)">
$padlock
  </g>
</svg>
SVG

render() { rsvg-convert --width "$2" --height "$2" --format png --output "$3" "$1"; }
render "$work/app-icon.svg" 256 "$out/app-icon.png"
for size in 16 32 192 512; do render "$work/app-icon.svg" "$size" "$out/icon-$size.png"; done
render "$work/app-icon.svg" 180 "$out/apple-touch-icon.png"
render "$work/maskable.svg" 512 "$out/icon-maskable.png"
# Keep an alpha channel even though this one is opaque to the edges.
/usr/bin/convert "$out/icon-maskable.png" "PNG32:$out/icon-maskable.png"
# Debian's convert, not any wrapper earlier on PATH.
/usr/bin/convert "$out/icon-16.png" "$out/icon-32.png" "$out/favicon.ico"
