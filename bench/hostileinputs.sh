#!/usr/bin/env bash
# Every hostile input of bench/hostile/hostileinputs.cpp through its reader,
# each read measured alone with /usr/bin/time: seconds, peak resident memory
# and the answer. Each must be refused with a Spanish error in under 1 s and
# 256 MB. Usage: bench/hostileinputs.sh [build folder, default build/release]
# (the folder's bench_hostileinputs; ZOR_BENCH=ON builds it).
set -euo pipefail
build_dir=${1:-build/release}
tool="$build_dir/bench/bench_hostileinputs"
[ -x "$tool" ] || { echo "No está $tool: constrúyalo con ZOR_BENCH=ON" >&2; exit 2; }
inputs=$(mktemp -d "${TMPDIR:-/tmp}/zorhostile-XXXXXX")
trap 'rm -rf "$inputs"' EXIT
"$tool" write "$inputs"

cases=(
  "xlsx xlsx-shared-string.xlsx"
  "xlsx xlsx-empty-sheets.xlsx"
  "xlsx xlsx-empty-elements.xlsx"
  "xlsx xlsx-small-cells.xlsx"
  "xlsx xlsx-one-part-many-sheets.xlsx"
  "xlsx xlsx-store-pictures.xlsx"
  "xlsx xlsx-store-content-types.xlsx"
  "ods ods-empty-sheets.ods"
  "ods ods-repeated-cells.ods"
  "ods ods-store-pictures.ods"
  "options options-empty-elements.xml"
  "plantilla plantilla-narrow-column.txt"
  "plantilla plantilla-narrow-column-at-start.txt"
  "plantilla plantilla-wide-fields.txt"
  "filter filter-ranges.txt"
  "memo memo-deep.txt"
  "design design-empty-elements.xml"
  "udp udp-empty-parameters.txt"
)
echo "| input | file size | seconds | peak MB | answer |"
echo "|---|---|---|---|---|"
for entry in "${cases[@]}"; do
  read -r kind file <<<"$entry"
  answer=$(/usr/bin/time -f '%e %M' -o "$inputs/time" "$tool" read "$kind" "$inputs/$file" | cut -c1-110)
  read -r seconds kilobytes <"$inputs/time"
  size=$(stat -c %s "$inputs/$file")
  echo "| $file | $(( (size + 1023) / 1024 )) KB | $seconds | $(( kilobytes / 1024 )) | $answer |"
done
