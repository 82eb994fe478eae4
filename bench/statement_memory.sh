#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of reading one large statement of each format (OFX SGML, OFX XML,
# QIF, CSV), each in a process of its own, beside the bound of three times the
# file's size plus 50 MB.
#
#   bench/statement_memory.sh [build folder] [megabytes]     (defaults: build-bench 100)
#
# The statements are written once into HL_STATEMENT_BENCH_DIR (default: a
# folder in the temporary folder) and kept.
set -eu
build=${1:-build-bench}
megabytes=${2:-100}
folder=${HL_STATEMENT_BENCH_DIR:-${TMPDIR:-/tmp}/hl-statement-bench}
bench="$build/bench/statement_readers_bench"

printf '%-34s %12s %10s %8s %10s\n' statement 'file MB' 'peak MB' 'x file' 'bound MB'
for file in $("$bench" --write-sized="$folder:$megabytes"); do
    report=$("$bench" --read-statement="$file")
    size=$(printf '%s\n' "$report" | sed -n 's/^file \([0-9]*\) bytes.*/\1/p')
    peak=$(printf '%s\n' "$report" | sed -n 's/.*peak resident \([0-9]*\) bytes.*/\1/p')
    awk -v name="$(basename "$file")" -v size="$size" -v peak="$peak" 'BEGIN {
        mb = 1000 * 1000; bound = 3 * size + 50 * mb
        printf "%-34s %12.1f %10.1f %8.2f %10.1f %s\n", name, size / mb, peak / mb, peak / size,
            bound / mb, peak <= bound ? "within" : "OVER"
    }'
done
