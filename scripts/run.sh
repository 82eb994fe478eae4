#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHL_BUILD_TESTS=OFF -DHL_BUILD_BENCH=OFF >/dev/null
cmake --build build --target hearthledger
exec build/src/hearthledger "$@"
