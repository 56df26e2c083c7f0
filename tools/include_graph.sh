#!/usr/bin/env bash
# The include graph of src/ between folders, and the layer rules it must keep.
#
#   tools/include_graph.sh          edges "from -> to (count)", then any broken rule
#   tools/include_graph.sh --dot    the same graph for Graphviz (dot -Tsvg)
#   tools/include_graph.sh --check  only the broken rules; exit 1 if there is one
#   tools/include_graph.sh --cycles the folders that include one another in a ring, one ring a line
#
# Layers, lowest first: the engine (platform/), the game code (shell/ run/ vehicle/
# hazards/ menus/ ads/ presentation/), scenes/, the front end (app/). An include may
# point down or stay in its layer; only platform/ and app/ may include SDL2, SQLite or the
# HTTP client. Their headers sit in the system's include folder too (<SDL2/SDL.h>,
# <sqlite3.h>, <httplib.h>), where the layers' include roots cannot hide them: this check does.
# Engine folders are shown one by one (platform/core, platform/ui, ...), so a cycle
# inside the engine shows too.
set -euo pipefail
cd "$(dirname "$0")/../src"
mode="${1:-}"
case "$mode" in ""|--dot|--check|--cycles) ;; *) echo "usage: $0 [--dot|--check|--cycles]" >&2; exit 2 ;; esac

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
        nodes[from]; nodes[to]; reach[from, to] = 1
        lt = layer(to)
        if (lt > lf) broken[++nb] = file " includes " target ": the " names[lf + 1] " must not include the " names[lt + 1]
    } else if (inc ~ /^<(SDL|sqlite3|httplib)/ && (lf == 1 || lf == 2)) {
        broken[++nb] = file " includes " inc ": only the engine and the front end use SDL2, SQLite or the HTTP client"
    }
}
END {
    if (mode == "--cycles") {
        # Few folders, so the closure by brute force is instant; a ring is a set of folders
        # that all reach one another, shown once, by its first member in sorted order.
        for (k in nodes) for (i in nodes) if ((i, k) in reach) for (j in nodes) if ((k, j) in reach) reach[i, j] = 1
        rings = 0
        for (a in nodes) {
            if (!((a, a) in reach)) continue
            first = a; members = ""
            for (b in nodes) if ((a, b) in reach && (b, a) in reach && b < first) first = b
            if (first != a) continue
            n = 0
            for (b in nodes) if ((a, b) in reach && (b, a) in reach) {
                m = ++n; ring[m] = b
                while (m > 1 && ring[m - 1] > ring[m]) { t = ring[m]; ring[m] = ring[m - 1]; ring[m - 1] = t; m-- }
            }
            for (m = 1; m <= n; m++) members = members " " ring[m]
            print "ring:" members | "sort"
            rings++
        }
        close("sort")
        print rings " ring" (rings == 1 ? "" : "s") " of folders"
        exit 0
    }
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
