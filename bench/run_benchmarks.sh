#!/usr/bin/env bash
# Times qolt2wpt against the classic stdio converter and the write floor on
# two 200 MB point lists, and qolt2wpt-check beside it on the same lists, and
# measures peak memory at 1 MB and at 200 MB of input. The lists (bench/generate_point_list.cpp): "big", 6 to 9 decimals;
# "big8", always 8 decimals in the "Data =(" form, where every number meets
# the rounding at the 7th decimal.
# Usage: bench/run_benchmarks.sh [ROUNDS]   (default 5; the median is reported)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-5}"

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=build/bench/bench
tool="$PWD/build/bench/qolt2wpt"
checker="$PWD/build/bench/qolt2wpt-check"
data="$PWD/build/bench-data"   # outside the build tree's own files, kept between runs
mkdir -p "$data"

make_list() {  # NAME SIZE [SHAPE]
  if [[ ! -f "$data/$1.qOLT.txt" ]]; then
    "$bin/generate_point_list" "$2" "$data/$1.qOLT.txt" lf "${3:-mixed}"
  fi
  printf '%s\n' "$1" > "$data/$1.name"
}
make_list big 200000000
make_list big8 200000000 eight
make_list small 1000000

measure() {  # BASE PROGRAM [ARGS...] -> "SECONDS RSS_KB STATUS"
  local base="$1"
  shift
  "$bin/run_measured" "$data" "$data/$base.name" "$@"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compare_on() {  # LIST
  local list="$1"
  # The floor writes as many bytes as qolt2wpt's output, in blocks of 4096
  # bytes of text plus their CRs.
  measure "$list" "$tool" >/dev/null
  local out_size out_lfs in_size
  out_size=$(stat -c %s "$data/$list.wpt")
  out_lfs=$(tr -cd '\n' < "$data/$list.wpt" | wc -c)
  in_size=$(stat -c %s "$data/$list.qOLT.txt")

  # Wall, user and system seconds of each program, the three interleaved
  # round by round so that a slow moment of the machine hits them alike.
  local -a w_tool=() u_tool=() c_tool=() w_classic=() w_floor=() u_floor=() c_floor=() w_check=() u_check=()
  local wall user sys i
  for ((i = 0; i < rounds; i++)); do
    read -r wall _ _ user sys <<< "$(measure "$list" "$tool")"
    w_tool+=("$wall") u_tool+=("$user") c_tool+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")
    read -r wall _ _ _ _ <<< "$(measure "$list" "$PWD/$bin/classic")"
    w_classic+=("$wall")
    # The checker reads the list named on its command line and writes a
    # report of a few lines; its status is 0 or 1 (the lists hold notes).
    read -r wall _ _ user _ <<< "$(measure "$list" "$checker" "$list.qOLT.txt")"
    w_check+=("$wall") u_check+=("$user")
    read -r wall _ _ user sys <<< "$(measure "$list" "$PWD/$bin/write_floor" "$out_size" "$out_lfs" "$data/$list.wpt")"
    w_floor+=("$wall") u_floor+=("$user") c_floor+=("$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')")
  done
  local rss_small rss_big
  rss_small=$(measure small "$tool" | cut -d' ' -f2)
  rss_big=$(measure "$list" "$tool" | cut -d' ' -f2)
  local check_rss_small check_rss_big
  check_rss_small=$(measure small "$checker" small.qOLT.txt | cut -d' ' -f2)
  check_rss_big=$(measure "$list" "$checker" "$list.qOLT.txt" | cut -d' ' -f2)

  awk -v list="$list" -v in_size="$in_size" -v out_size="$out_size" -v rounds="$rounds" \
      -v tool="$(median "${w_tool[@]}")" -v tool_user="$(median "${u_tool[@]}")" -v tool_cpu="$(median "${c_tool[@]}")" \
      -v classic="$(median "${w_classic[@]}")" \
      -v floor="$(median "${w_floor[@]}")" -v floor_user="$(median "${u_floor[@]}")" -v floor_cpu="$(median "${c_floor[@]}")" \
      -v rss_small="$rss_small" -v rss_big="$rss_big" \
      -v check="$(median "${w_check[@]}")" -v check_user="$(median "${u_check[@]}")" \
      -v check_rss_small="$check_rss_small" -v check_rss_big="$check_rss_big" 'BEGIN {
    printf "%s: input %.1f MB, output %.1f MB, medians of %d interleaved rounds\n", list, in_size / 1e6, out_size / 1e6, rounds
    printf "             wall      user   user+sys\n"
    printf "qolt2wpt     %.3f s  %.3f s  %.3f s  (%.0f MB/s of input)\n", tool, tool_user, tool_cpu, in_size / 1e6 / tool
    printf "write floor  %.3f s  %.3f s  %.3f s\n", floor, floor_user, floor_cpu
    printf "classic      %.3f s\n", classic
    printf "checker      %.3f s  %.3f s            (qolt2wpt-check; wall %.2f times qolt2wpt)\n", check, check_user, check / tool
    printf "qolt2wpt/floor: wall %.2f, user+sys %.2f; qolt2wpt/classic: wall %.3f\n", tool / floor, tool_cpu / floor_cpu, tool / classic
    printf "peak RSS of qolt2wpt: %d KB at 1 MB of input, %d KB at %.0f MB (difference %d KB)\n", rss_small, rss_big, in_size / 1e6, rss_big - rss_small
    printf "peak RSS of qolt2wpt-check: %d KB at 1 MB of input, %d KB at %.0f MB (difference %d KB)\n", check_rss_small, check_rss_big, in_size / 1e6, check_rss_big - check_rss_small
  }'
}

compare_on big
compare_on big8
echo "micro-benchmarks:"
"$bin/micro_benchmarks" --benchmark_min_time=0.2
