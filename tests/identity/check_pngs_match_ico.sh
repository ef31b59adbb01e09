#!/usr/bin/env bash
# Decodes brenlo.ico with icoutils and compares each 16-colour image with the
# hicolor PNG written from the same map, pixel by pixel with transparency, so
# that a flipped row order, a swapped nibble or a wrong mask shows up in one
# of the two encoders.
# Usage: check_pngs_match_ico.sh ICON_DIR ICOTOOL COMPARE
set -euo pipefail
dir=$1 icotool=$2 compare=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

status=0
for pair in 2:32 3:16; do
  index=${pair%:*} size=${pair#*:}
  "$icotool" -x --index="$index" -o "$tmp/ico_$size.png" "$dir/brenlo.ico"
  if ! differ=$("$compare" -metric AE -channel RGBA "$tmp/ico_$size.png" "$dir/brenlo_$size.png" null: 2>&1); then
    echo "brenlo_$size.png differs from image $index of brenlo.ico in $differ pixels"
    status=1
  fi
done
exit $status
