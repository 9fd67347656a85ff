#!/usr/bin/env bash
# The folders of src/ are layers. Each may include only the folders below it in this
# stack, bottom up; a folder missing from the stack is refused until it is placed.
STACK=(core services world stores map effects entities systems ui game menu dev)
#
# Usage: check_layers.sh [ROOT]   (ROOT holds src/; default: this repository)
# Prints each upward include as "file:line: ..." and exits 1 when there is any.
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/../.." && pwd)"}
cd "$root"

declare -A rank
for i in "${!STACK[@]}"; do rank[${STACK[$i]}]=$i; done

faults=0
for dir in src/*/; do
  folder=$(basename "$dir")
  if [[ -z ${rank[$folder]+set} ]]; then
    echo "src/$folder: a folder that is not in the stack of $0; place it there"
    faults=$((faults + 1))
  fi
done

while IFS=: read -r file line text; do
  from=${file#src/}; from=${from%%/*}
  target=$(sed -E 's/.*#include[[:space:]]*"src\/([^/"]+)\/.*/\1/' <<<"$text")
  [[ -z ${rank[$from]+set} ]] && continue  # reported above
  if [[ -z ${rank[$target]+set} ]]; then
    echo "$file:$line: includes src/$target, a folder that is not in the stack"
    faults=$((faults + 1))
  elif (( rank[$target] > rank[$from] )); then
    echo "$file:$line: $from includes $target, a layer above it"
    faults=$((faults + 1))
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"src/[^/"]+/' src --include='*.h' --include='*.cpp' --include='*.hpp' || true)

if (( faults > 0 )); then
  echo "check_layers: $faults upward or unplaced include(s)"
  exit 1
fi
echo "check_layers: src/ includes only downward (${STACK[*]})"
