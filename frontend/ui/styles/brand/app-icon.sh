#!/usr/bin/env bash
# Writes the product image as SVG to $1: the padlock on a light rounded tile,
# transparent corners. render.sh draws the page's images from it and the
# build draws the installed desktop icons from it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
padlock="$(cat "$here/padlock.svg.part")"
cat > "$1" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256">
  <rect x="8" y="8" width="240" height="240" rx="56" fill="#f4f4f0" stroke="#deded8" stroke-width="4"/>
  <g transform="translate(128 132) scale(0.9) translate(-128 -138)">
$padlock
  </g>
</svg>
SVG
