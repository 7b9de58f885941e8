#!/usr/bin/env bash
# Checks that no file of src/ includes a header of a layer above its own, so that the folders stay in layer
# order: platform <- album <- effects <- player, maker <- app. The player and the maker, side by side, include
# nothing of each other. Prints every offending include and fails when there is one.
#   scripts/check_layers.sh [src folder]
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}

# The layers each folder may include besides its own.
declare -A allowed=(
  [platform]=""
  [album]="platform"
  [effects]="platform album"
  [player]="platform album effects"
  [maker]="platform album effects"
  [app]="platform album effects player maker"
)

status=0
for layer in "${!allowed[@]}"; do
  [ -d "$src/$layer" ] || continue
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$line")
    [ "$included" = "$layer" ] && continue
    [ -n "${allowed[$included]+known}" ] || continue  # not a layer of src/
    if [[ " ${allowed[$layer]} " != *" $included "* ]]; then
      echo "$file: a $layer file includes a header of $included: ${line#*:}"
      status=1
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$src/$layer" --include='*.h' --include='*.cpp' || true)
done
if [ "$status" -eq 0 ]; then echo "layers in order"; fi
exit "$status"
