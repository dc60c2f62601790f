#!/bin/sh
# Re-runs the theme generator against the committed files:
#   check-scheme.sh SOURCE_DIR WORK_DIR
# The generator's locked dependencies are installed into WORK_DIR (never into
# the source tree), then the committed colour scheme and icon font are compared
# with what the pinned packages produce. Exits 77 (skipped) without node or npm.
set -eu

if [ $# -ne 2 ]; then
    echo "usage: $0 SOURCE_DIR WORK_DIR" >&2
    exit 2
fi
source_dir=$1
work_dir=$2
tools_dir=$source_dir/tools/theme

if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    echo "SKIP: node and npm are needed to re-run tools/theme/generate-scheme.mjs"
    exit 77
fi

# A fresh copy of the generator and its lockfile, so a change to either is
# picked up and nothing is written next to the sources.
rm -rf "$work_dir"
mkdir -p "$work_dir"
cp "$tools_dir/package.json" "$tools_dir/package-lock.json" "$tools_dir/.npmrc" "$tools_dir"/*.mjs "$work_dir/"

cd "$work_dir"
npm ci --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error

status=0
node generate-scheme.mjs --check --root "$source_dir" || status=1
node copy-icon-font.mjs --check --root "$source_dir" || status=1
exit $status
