#!/usr/bin/env bash
# The floors of the editor. A folder includes its own headers and those of
# the folders on lower floors: never a header of a higher floor, nor one of
# another folder on its own floor. Prints each include that breaks this and
# fails when there is one.
#   bash tools/floors.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# folder    floor
FLOORS="
platform    1
core        2
mavlet      2
render      3
input       4
commands    5
app         6
"

declare -A FLOOR
while read -r DIR LEVEL; do
  [ -n "$DIR" ] && FLOOR[$DIR]=$LEVEL
done <<<"$FLOORS"

BROKEN=0
for DIR in "${!FLOOR[@]}"; do
  # Every quoted include of a file of the folder: "file:line:#include "x/...".
  while IFS= read -r HIT; do
    TARGET=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$HIT")
    [ -n "${FLOOR[$TARGET]:-}" ] && [ "$TARGET" != "$DIR" ] || continue
    if [ "${FLOOR[$TARGET]}" -ge "${FLOOR[$DIR]}" ]; then
      echo "floor ${FLOOR[$DIR]} includes floor ${FLOOR[$TARGET]}: $HIT"
      BROKEN=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$DIR" \
             --include='*.cpp' --include='*.h' || true)
done
[ "$BROKEN" -eq 0 ] && echo "floors: no include runs up a floor"
exit "$BROKEN"
