#!/usr/bin/env bash
# Compares the speed of two builds on this machine, whose speed can drift by
# half within minutes: the two run by turns, round after round, so that a
# slow moment hits both, and the figures that matter are their ratios.
#   - in memory: each BM_ConvertInMemory benchmark of each build's
#     micro_benchmarks, in ns per line (from its items per second);
#   - whole process: the user seconds of each build's tool on the two cached
#     200 MB point lists of bench/run_benchmarks.sh (6 to 9 decimals, and 8),
#     with the waypoint file a link to /dev/null, so that no page-cache work
#     of the kernel disturbs the user time.
# Prints, per figure, the minimum and the median over the rounds, and the
# ratio NEW/OLD of the minimums where both builds have the figure (an older
# version's benchmarks may have other names or data: each is shown anyway).
#
# Usage: bench/compare_speed.sh OLD_BUILD NEW_BUILD [ROUNDS]   (default 7)
#   *_BUILD: a build folder of the "bench" preset, with qolt2wpt and
#   bench/micro_benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$(realpath "${1:?usage: bench/compare_speed.sh OLD_BUILD NEW_BUILD [ROUNDS]}")
new=$(realpath "${2:?usage: bench/compare_speed.sh OLD_BUILD NEW_BUILD [ROUNDS]}")
rounds="${3:-7}"

data="$PWD/build/bench-data"
lists=(big big8)
measure="$new/bench/run_measured"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for list in "${lists[@]}"; do
  [[ -f "$data/$list.qOLT.txt" ]] || { echo "no $data/$list.qOLT.txt: run bench/run_benchmarks.sh once" >&2; exit 2; }
  ln -s "$data/$list.qOLT.txt" "$work/$list.qOLT.txt"
  ln -s /dev/null "$work/$list.wpt"
  printf '%s\n' "$list" > "$work/$list.name"
done

# One line per figure and round: "FIGURE BUILD VALUE".
for ((round = 0; round < rounds; round++)); do
  for build in old new; do
    dir=$old
    [[ $build == new ]] && dir=$new
    "$dir/bench/micro_benchmarks" --benchmark_filter=ConvertInMemory --benchmark_min_time=0.2 \
        --benchmark_format=csv 2>/dev/null |
      awk -F, -v build="$build" '/ConvertInMemory/ {
        for (i = 1; i <= NF; ++i) if (header[i] == "items_per_second") rate = $i
        gsub(/"/, "", $1); print $1 " " build " " 1e9 / rate
      }
      /^name,/ { for (i = 1; i <= NF; ++i) header[i] = $i }' >> "$work/figures"
    for list in "${lists[@]}"; do
      read -r _ _ _ user _ <<< "$("$measure" "$work" "$work/$list.name" "$dir/qolt2wpt")"
      echo "user_seconds_$list $build $user" >> "$work/figures"
    done
  done
done

printf "%-26s %22s %22s %8s\n" "figure (min / median)" "old" "new" "new/old"
sort -k1,1 -k2,2 -k3,3g "$work/figures" | awk '
  { key = $1 " " $2; n[key]++; v[key, n[key]] = $3; names[$1] = 1 }
  END {
    for (name in names) {
      o = name " old"; w = name " new"
      old_text = (o in n) ? sprintf("%10.3f / %-9.3f", v[o, 1], v[o, int((n[o] + 1) / 2)]) : sprintf("%22s", "-")
      new_text = (w in n) ? sprintf("%10.3f / %-9.3f", v[w, 1], v[w, int((n[w] + 1) / 2)]) : sprintf("%22s", "-")
      ratio = (o in n) && (w in n) ? sprintf("%8.3f", v[w, 1] / v[o, 1]) : sprintf("%8s", "-")
      printf "%-26s %s %s %s\n", name, old_text, new_text, ratio
    }
  }' | sort
