#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every file under src/ includes only from its own layer and the
# layers below it (the table in src/README.md). Prints each wrong include and
# exits 1 when there is one.
#   scripts/check-includes.sh [source folder]      (default: src beside this script)
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# Folder and layer, lowest first; a folder not listed is an error.
layer_of() {
    case $1 in
    base) echo 0 ;;
    schema | import | update) echo 1 ;;
    i18n | model) echo 2 ;;
    data) echo 3 ;;
    maintenance | reports) echo 4 ;;
    ui/widgets) echo 5 ;;
    ui/dialogs | ui/charts) echo 6 ;;
    ui/main_window) echo 7 ;;
    ui) echo 8 ;;
    app) echo 9 ;;
    *) echo "" ;;
    esac
}

status=0
cd "$src"
while IFS= read -r file; do
    folder=$(dirname "$file")
    folder=${folder#./}
    own=$(layer_of "$folder")
    if [ -z "$own" ]; then
        echo "$file: the folder $folder has no layer in the table"
        status=1
        continue
    fi
    while IFS=: read -r line included; do
        case $included in */*) ;; *) continue ;; esac
        target=$(layer_of "$(dirname "$included")")
        if [ -z "$target" ]; then
            echo "$file:$line: includes $included from a folder that has no layer"
            status=1
        elif [ "$target" -gt "$own" ]; then
            echo "$file:$line: includes $included, a layer above its own ($folder)"
            status=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" \
        | sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(find . -name '*.cpp' -o -name '*.h' | sort)
[ $status -eq 0 ] && echo "includes follow the layers"
exit $status
