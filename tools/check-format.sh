#!/bin/sh
# Checks that every C++ file under src/, tests/, bench/ and tools/ of the project at $1 (default: the
# folder above this script) is formatted as the committed .clang-format says. Lists the files that
# differ and fails when there are any.
set -eu
top=${1:-$(dirname "$0")/..}
cd "$top"
if ! command -v clang-format >/dev/null 2>&1; then
    echo "clang-format is not installed (tools/install-deps.sh installs it)" >&2
    exit 2
fi
find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) \
    -print0 | sort -z | xargs -0 -r clang-format --style=file --dry-run --Werror
