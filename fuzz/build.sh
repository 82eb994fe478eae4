#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer programs of the statement readers with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, apart from the normal build:
#
#   fuzz/build.sh [build folder [reader...]]   (default: build-import-fuzz, all readers)
#   <folder>/ofx_fuzzer <folder>/corpus/ofx <folder>/seeds/ofx -max_total_time=600
#
# The seeds are the statement files of the shared corpus and of tests/fixtures;
# they are linked, not copied, into <folder>/seeds/<reader>/.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-import-fuzz}
[ $# -gt 0 ] && shift
readers=${*:-ofx qif csv dates}
shared=$root/../shared/fixtures/statements
mkdir -p "$out/obj" "$out/seeds" "$out/corpus"

cxx=${CXX:-clang++}
flags="-std=c++20 -g -O1 -fPIC -fno-omit-frame-pointer -Wall -Wextra
  -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
  -I$root/src $(pkg-config --cflags Qt6Core)"
libs="$(pkg-config --libs Qt6Core)"

objects=""
for source in "$root"/src/import/*.cpp "$root"/src/base/date_time.cpp \
    "$root"/src/base/utilities.cpp "$root"/src/base/user_hooks.cpp \
    "$root"/src/base/private_files.cpp; do
    object="$out/obj/$(basename "$source" .cpp).o"
    if [ ! -f "$object" ] || [ "$source" -nt "$object" ]; then
        echo "compiling $(basename "$source")"
        $cxx $flags -c "$source" -o "$object"
    fi
    objects="$objects $object"
done

for reader in $readers; do
    echo "linking ${reader}_fuzzer"
    $cxx $flags -fsanitize=fuzzer "$root/fuzz/${reader}_fuzzer.cpp" $objects $libs \
        -o "$out/${reader}_fuzzer"
done

link_seeds() { # reader, files...
    reader=$1
    shift
    mkdir -p "$out/seeds/$reader" "$out/corpus/$reader"
    for file in "$@"; do
        [ -f "$file" ] && ln -sf "$file" "$out/seeds/$reader/$(basename "$file")"
    done
    return 0
}
link_seeds ofx "$shared"/ofx/* "$root"/tests/fixtures/statements/*.ofx \
    "$root"/tests/fixtures/statements/*.ofc
link_seeds qif "$shared"/qif/* "$root"/tests/fixtures/statements/*.qif
link_seeds csv "$shared"/csv/* "$root"/tests/fixtures/statements/*.csv
link_seeds dates "$root"/fuzz/date_seeds/*

# Each CSV and QIF seed once more behind a choice byte (see fuzz_targets.h),
# so that other separators, date orders and columns start from real
# statements too; the choices differ from seed to seed.
add_choice_seeds() { # reader
    count=0
    for file in "$out/seeds/$1"/*; do
        case $file in *.choice) continue ;; esac
        count=$((count + 1))
        { printf '\001'; printf "\\$(printf %03o $((count * 37 % 256)))"; cat "$file"; } \
            >"$file.choice"
    done
}
add_choice_seeds csv
add_choice_seeds qif
echo "built in $out"
