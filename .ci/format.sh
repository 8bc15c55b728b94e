#!/bin/bash
# CI: the C++ sources follow .clang-format; a file that does not fails the
# run with the changes clang-format would make.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror
