#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/, then fuzzes each target for
# the given time, several at once.
#
#   bash tools/scripts/fuzz.sh [SECONDS per target, default 600] [JOBS at once, default 4] [TARGET...]
#
# Each target starts from its committed corpus (tests/fuzz/corpus/NAME) and
# grows a working corpus in build-fuzz/corpus/NAME; an input that breaks a
# rule is saved in build-fuzz/findings/NAME/. Copy such an input into the
# committed corpus once its fault is fixed. Logs: build-fuzz/logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
seconds=${1:-600}
jobs=${2:-4}
shift $(( $# > 2 ? 2 : $# ))

need=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
bash tools/scripts/setup.sh

cmake --preset fuzzing >/dev/null
cmake --build --preset fuzzing --parallel "$jobs"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in tests/fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

# the readers that take a path write every input to a file: keep those off the disk
[ -d /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run_one() {
  local name=$1
  mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name" build-fuzz/logs
  # -rss_limit_mb: a reader that swells its memory is a finding too
  local status=0
  # absolute paths: a target may change its current directory when it sets up
  "$root/build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=1024 -timeout=10 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$root/build-fuzz/findings/$name/" \
    "$root/build-fuzz/corpus/$name" "$root/tests/fuzz/corpus/$name" >"build-fuzz/logs/$name.log" 2>&1 || status=$?
  local runs findings
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
  findings=$(find "build-fuzz/findings/$name" -type f | wc -l)
  printf '%-20s exit %s, %s runs, %s findings\n' "$name" "$status" "$runs" "$findings"
}

pids=()
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$name" &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
if find build-fuzz/findings -type f | grep -q .; then
  echo "findings:"; find build-fuzz/findings -type f
  exit 1
fi
exit $status
