#!/usr/bin/env bash
# Runs two builds of the tool on the same point lists and compares every
# byte they write (the waypoint file and the console) and their exit
# statuses: a change that must not change the output is checked against the
# build before it. The lists: the test fixtures and fuzz seeds, the example,
# realistic lists of the benchmark's shape (LF and CR LF), random valid lists
# of every written form (the soak generator), and random bytes drawn from
# the characters the format gives meaning to.
#
# Usage: bench/compare_builds.sh OLD_TOOL NEW_TOOL [SIZE_BYTES]
#   SIZE_BYTES: the size of each generated list (default 20000000).
# Needs the generators of the bench and soak builds; builds them when absent.
# Exit status: 0 when every run agrees.
set -euo pipefail
cd "$(dirname "$0")/.."

old_tool=$(realpath "${1:?usage: bench/compare_builds.sh OLD_TOOL NEW_TOOL [SIZE_BYTES]}")
new_tool=$(realpath "${2:?usage: bench/compare_builds.sh OLD_TOOL NEW_TOOL [SIZE_BYTES]}")
size="${3:-20000000}"

if [[ ! -x build/bench/bench/generate_point_list ]]; then
  cmake --preset bench >/dev/null && cmake --build --preset bench --target generate_point_list >/dev/null
fi
if [[ ! -x build/dev/fuzz/generate_soak_input ]]; then
  cmake --preset dev >/dev/null && cmake --build --preset dev --target generate_soak_input >/dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qolt2wpt-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/lists" "$work/old" "$work/new"

# The inputs, each as lists/NAME.qOLT.txt.
n=0
add_file() { cp "$1" "$work/lists/f$((n++)).qOLT.txt"; }
for file in tests/fixtures/*.qOLT.txt examples/*.qOLT.txt fuzz/corpus/convert/* fuzz/corpus/line_read/*; do
  add_file "$file"
done
build/bench/bench/generate_point_list "$size" "$work/lists/bench_lf.qOLT.txt" lf
build/bench/bench/generate_point_list "$size" "$work/lists/bench_crlf.qOLT.txt" crlf
build/bench/bench/generate_point_list "$size" "$work/lists/bench_eight.qOLT.txt" lf eight
for seed in 1 2 3 4; do
  build/dev/fuzz/generate_soak_input "$((size / 4))" "$work/lists/soak$seed.qOLT.txt" "$seed"
done
# Random bytes: the keywords, separators, digits, signs, exponent letters,
# white space, CR, LF, Ctrl-Z, NUL and Shift_JIS bytes, in random runs.
python3 - "$work/lists" <<'PYTHON'
import random, sys
pieces = [b"Data = ", b"Label ", b"Data", b"Label", b",", b")", b"(", b".", b"-", b"+", b"e", b"E", b"d", b"D",
          b" ", b"\t", b"\r", b"\n", b"\r\n", b"\x1a", b"\x00", b"\x82\xa0", b"x"] + [str(d).encode() for d in range(10)]
for seed in range(200):
    rng = random.Random(seed)
    out = bytearray()
    while len(out) < rng.choice([100, 1000, 20000, 300000]):
        out += rng.choice(pieces) * (1 if rng.random() < 0.9 else rng.randint(2, 300))
    open(f"{sys.argv[1]}/random{seed}.qOLT.txt", "wb").write(out)
PYTHON

failures=0
count=0
for list in "$work"/lists/*.qOLT.txt; do
  base=$(basename "$list" .qOLT.txt)
  for side in old new; do
    ln -sf "$list" "$work/$side/$base.qOLT.txt"
    tool_var="${side}_tool"
    set +e
    (cd "$work/$side" && printf '%s\n' "$base" | "${!tool_var}" > "$base.console")
    echo $? > "$work/$side/$base.status"
    set -e
  done
  for what in wpt console status; do
    if ! cmp -s "$work/old/$base.$what" "$work/new/$base.$what"; then
      echo "DIFFERENT: $base.$what ($(stat -c %s "$list") bytes of input)"
      failures=$((failures + 1))
    fi
  done
  rm -f "$work"/old/"$base".wpt "$work"/new/"$base".wpt
  count=$((count + 1))
done
echo "$count point lists, $failures differences"
((failures == 0))
