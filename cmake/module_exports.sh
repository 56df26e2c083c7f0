#!/usr/bin/env bash
# Writes the linker's dynamic list for the binary: every symbol the backend modules
# import or export (a module's own copy of an inline function's state, a type's
# identity), so the binary exports those of them it defines and the modules share its
# copy. Symbols the binary does not define are ignored by the linker.
#   cmake/module_exports.sh OUT MODULE...
set -euo pipefail
out="$1"; shift
{
  echo "{"
  nm -D --format=posix "$@" | awk 'NF >= 2 && $1 !~ /:$/ { sub(/@.*/, "", $1); print "  " $1 ";" }' | sort -u
  echo "};"
} > "$out.part"
# Unchanged, the list keeps its time, and the binary is not linked again for nothing.
if cmp -s "$out.part" "$out"; then rm "$out.part"; else mv "$out.part" "$out"; fi
