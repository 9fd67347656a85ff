#!/usr/bin/env bash
# The layer check: clean on the repository, and on a two-file tree it names the
# upward include by file and line, passes the same include downward, and refuses a
# folder the stack does not place.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../tools/layers/check_layers.sh"
fail() { echo "FAIL: $*"; exit 1; }

out=$("$check") || fail "the repository has upward includes: $out"

tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/core" "$tmp/src/ui"
printf '#pragma once\n// a service\n#include "src/ui/panel.h"\n' > "$tmp/src/core/service.h"
printf '#pragma once\n#include <string>\n' > "$tmp/src/ui/panel.h"
out=$("$check" "$tmp"); rc=$?
[[ $rc -eq 1 ]] || fail "an upward include passed (exit $rc): $out"
grep -qx 'src/core/service.h:3: core includes ui, a layer above it' <<<"$out" || fail "the upward include is not named: $out"

printf '#pragma once\n' > "$tmp/src/core/service.h"
printf '#pragma once\n#include "src/core/service.h"\n' > "$tmp/src/ui/panel.h"
out=$("$check" "$tmp") || fail "a downward include was refused: $out"

mkdir -p "$tmp/src/misc"
out=$("$check" "$tmp"); rc=$?
[[ $rc -eq 1 ]] && grep -q '^src/misc: a folder that is not in the stack' <<<"$out" || fail "an unplaced folder passed: $out"
echo "check_layers_test: 4 passed, 0 failed"
