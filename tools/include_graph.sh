#!/usr/bin/env bash
# The include graph of src/ between folders, and the layer rules it must keep.
#
#   tools/include_graph.sh          edges "from -> to (count)", then any broken rule
#   tools/include_graph.sh --dot    the same graph for Graphviz (dot -Tsvg)
#   tools/include_graph.sh --check  only the broken rules; exit 1 if there is one
#
# Layers, lowest first: the engine (platform/), the game code (shell/ run/ vehicle/
# hazards/ menus/ ads/ presentation/), scenes/, the front end (app/). An include may
# point down or stay in its layer; only platform/ and app/ may include SDL2 or SQLite.
# Engine folders are shown one by one (platform/core, platform/ui, ...), so a cycle
# inside the engine shows too.
set -euo pipefail
cd "$(dirname "$0")/../src"
mode="${1:-}"
case "$mode" in ""|--dot|--check) ;; *) echo "usage: $0 [--dot|--check]" >&2; exit 2 ;; esac

grep -rE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' . |
awk -v mode="$mode" '
function node(p,   a) {
    split(p, a, "/")
    return a[1] == "platform" ? "platform/" a[2] : a[1]
}
function layer(n,   top) {
    top = n; sub(/\/.*/, "", top)
    if (top == "platform") return 0
    if (top ~ /^(shell|run|vehicle|hazards|menus|ads|presentation)$/) return 1
    if (top == "scenes") return 2
    if (top == "app") return 3
    return 9
}
BEGIN { split("engine,game,scenes,front end", names, ","); nb = 0 }
{
    file = $0; sub(/^\.\//, "", file); sub(/:.*/, "", file)
    if (file !~ /\//) next                      # precompiled.h and other top-level files
    inc = $0; sub(/^[^:]*:[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", inc)
    from = node(file); lf = layer(from)
    if (inc ~ /^"[^"]*\//) {
        target = inc; sub(/^"/, "", target); sub(/".*/, "", target)
        to = node(target)
        if (from == to) next
        edges[from " -> " to]++
        lt = layer(to)
        if (lt > lf) broken[++nb] = file " includes " target ": the " names[lf + 1] " must not include the " names[lt + 1]
    } else if (inc ~ /^<(SDL|sqlite3)/ && (lf == 1 || lf == 2)) {
        broken[++nb] = file " includes " inc ": only the engine and the front end use SDL2 or SQLite"
    }
}
END {
    if (mode == "--dot") print "digraph includes {"
    if (mode != "--check") {
        for (e in edges) {
            if (mode == "--dot") { split(e, p, " -> "); line = "  \"" p[1] "\" -> \"" p[2] "\" [label=" edges[e] "];" }
            else line = e " (" edges[e] ")"
            print line | "sort"
        }
        close("sort")
    }
    if (mode == "--dot") print "}"
    for (i = 1; i <= nb; i++) print "layer rule broken: " broken[i] > "/dev/stderr"
    if (mode == "--check") {
        if (nb > 0) exit 1
        print "include rules kept"
    }
}'
