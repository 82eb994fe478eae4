#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Times our statement reader and ofxdump (Debian package "ofx") on the same
# generated OFX files, as whole programs: median CPU time (user + system, so a
# busy machine does not distort the ratio) and peak memory of
# five runs each (ofxdump runs once on the 100 000-transaction files: it takes
# minutes there).
#
#   bench/compare_with_ofxdump.sh <build folder> [statement folder]
set -eu

build=$1
folder=${2:-${TMPDIR:-/tmp}/hl-statement-bench}
reader=$build/bench/statement_readers_bench
command -v ofxdump >/dev/null || { echo "ofxdump is not installed (apt-get install ofx)"; exit 1; }
"$reader" --write-statements="$folder" >/dev/null

# Prints "<median CPU seconds> <peak MB>" of <runs> runs of the given command.
measure() {
    runs=$1
    shift
    for run in $(seq "$runs"); do
        /usr/bin/time -f "%U %S %M" "$@" 2>&1 >/dev/null | tail -1 \
            | awk '{ printf "%.3f %s\n", $1 + $2, $3 }'
    done | sort -n | sed -n "$(((runs + 1) / 2))p" | awk '{ printf "%.3f %.0f", $1, $2 / 1024 }'
}

printf "| file | size MB | ours CPU s | ours MB | ofxdump CPU s | ofxdump MB | ofxdump / ours |\n"
printf "|---|---|---|---|---|---|---|\n"
for file in "$folder"/statement-10000-sgml.ofx "$folder"/statement-100000-sgml.ofx \
    "$folder"/statement-10000-xml.ofx "$folder"/statement-100000-xml.ofx; do
    size=$(du -m "$file" | cut -f1)
    ours=$(measure 5 "$reader" --read-statement="$file")
    case $file in *-100000-*) runs=1 ;; *) runs=5 ;; esac
    theirs=$(measure "$runs" ofxdump "$file")
    set -- $ours $theirs
    ratio=$(awk -v a="$1" -v b="$3" 'BEGIN { printf "%.1f", (a > 0 ? b / a : 0) }')
    printf "| %s | %s | %s | %s | %s | %s | %s |\n" "$(basename "$file")" "$size" "$1" "$2" "$3" "$4" "$ratio"
done
