#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what .clang-format makes of it.
# Usage: tools/check-format.sh [clang-format executable]
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${1:-clang-format}
mapfile -t files < <(find app cli model ui tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) 2>/dev/null | sort)
if [ ${#files[@]} -eq 0 ]; then
    echo "no sources found" >&2
    exit 1
fi
"$formatter" --dry-run -Werror "${files[@]}"
echo "${#files[@]} files formatted as .clang-format says"
