#!/usr/bin/env bash
# One entry point for users, developers and CI.
#   bash tools/make.sh run [file]   install what is missing, build, start Vorn
#   bash tools/make.sh test         install what is missing, build, run every test
#   bash tools/make.sh build        install what is missing and build
#   bash tools/make.sh bench        build and run the benchmarks
#   bash tools/make.sh fuzz         build and run the evaluator's fuzz target
#   bash tools/make.sh tsan         the threaded tests under ThreadSanitizer
set -euo pipefail
CALLER=$(pwd)  # a file named to "run" is taken from here
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

PACKAGES=(
  build-essential cmake pkg-config libgtest-dev libgmock-dev python3 bc libgmp-dev
  freeglut3-dev libglew-dev libfreetype-dev libstb-dev zlib1g-dev
  portaudio19-dev libasound2-dev libjack-jackd2-dev libx11-dev
  fonts-freefont-ttf console-setup-linux unifont wordnet-base wamerican dict-gcide
  xvfb xdotool x11-apps x11-utils x11-xserver-utils imagemagick xclip xauth xterm
  clang libclang-rt-14-dev libsqlite3-dev
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The evaluator's fuzz target: clang, libFuzzer, AddressSanitizer and UBSan,
# seeded with tests/fuzz/corpus, run for VORN_FUZZ_SECONDS (60) in
# tests/fuzz/files so that "run" and "include" find the files there. New
# inputs and findings stay in build-fuzz; a finding fails the run.
fuzz_mavlet() {
  local dir="$ROOT/build-fuzz"
  ASAN_OPTIONS=detect_leaks=0 cmake -S "$ROOT" -B "$dir" -DVORN_FUZZ=ON -DVORN_SANITIZE=ON -DVORN_DESKTOP=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  ASAN_OPTIONS=detect_leaks=0 cmake --build "$dir" -j "$JOBS" --target mavlet_fuzz
  mkdir -p "$dir/fuzz-corpus"
  # The evaluator reports run-time errors on standard error; they are left
  # out of the log.
  set +e
  (cd "$ROOT/tests/fuzz/files" && "$dir/fuzz/mavlet_fuzz" -dict="$ROOT/tests/fuzz/mavlet.dict" \
    -max_total_time="${VORN_FUZZ_SECONDS:-60}" -max_len=1024 -timeout=20 -rss_limit_mb=4096 \
    -artifact_prefix="$dir/" -print_final_stats=1 "$dir/fuzz-corpus" "$ROOT/tests/fuzz/corpus" 2>&1) |
    grep -v "^Vorn: run-time error"
  local status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || { echo "mavlet_fuzz found a fault (exit $status)" >&2; return 1; }
  echo "mavlet_fuzz: nothing found"
}

# ThreadSanitizer over what runs on more than one thread: long work and Esc,
# the error bar, recovery on the way out, the main loop, the TCP host, and
# the real program under its own Xvfb. Only these tests and what they need
# are built. Any report fails the stage, the program's own included (each
# process writes its reports to build-tsan/tsan-reports); reports inside a
# library that are no fault of ours are named in tools/tsan.supp.
TSAN_TARGETS=(
  test_app_work_test test_app_recovery_test test_app_mainloop_test test_app_tcphost_test
  test_commands_tcpcommands_test test_platform_tcp_test test_app_session_test
  vorn vorn_program_data xdndsource test_program_program_test test_program_waysout_test
)
TSAN_TESTS='^(Work|Recovery|MainLoopTest|MainModule|TcpHost|TcpCommands|Tcp|WaysOut|Session)\.'
TSAN_TESTS+='|^Program\.(RunsUntilTheWindowIsClosed|ChangedTextIsRecoveredOnEveryWayOut|TheWindowStaysAliveWhileAnEvaluationRuns|TheErrorBarShowsItsWholeText|AStoppedShellCommandSaysSo|TypedTextIsSavedByCtrlS)$'
# The evaluator's results against the plain evaluator: one thread's work,
# minutes under the sanitizer. Closing during a 30 MB paste measures how soon
# the end finds the program thread at a safe point: under the sanitizer the
# paste runs many times slower than the end waits for it, so that test keeps
# to the plain build (the signals and the other ways out stay here). A copy
# that forks while its journal's writer runs starts threads in the child,
# which the sanitizer does not support.
TSAN_SKIP='^(Work\.ResultsWithoutEscAreThePlainEvaluators|WaysOut\.ClosingDuringLargeWorkLeavesAWholeRecoveryFile|Session\.ARunningCopysJournalIsNotTakenOver)$'

tsan_build() {
  cmake -S "$ROOT" -B "$ROOT/build-tsan" -DVORN_TSAN=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$ROOT/build-tsan" -j "$JOBS" --target "${TSAN_TARGETS[@]}"
}

tsan_tests() {
  local reports="$ROOT/build-tsan/tsan-reports" status=0
  rm -rf "$reports"
  mkdir -p "$reports"
  TSAN_OPTIONS="suppressions=$ROOT/tools/tsan.supp log_path=$reports/report second_deadlock_stack=1" \
    ctest --test-dir "$ROOT/build-tsan" --output-on-failure -j "$JOBS" -R "$TSAN_TESTS" -E "$TSAN_SKIP" || status=$?
  # The stage's table row names what it leaves to the plain build.
  ctest --test-dir "$ROOT/build-tsan" -N -R "$TSAN_SKIP" | sed -nE 's/^ *Test +#[0-9]+: (.*)$/Left out: \1 (too slow under the sanitizer)/p'
  if compgen -G "$reports/report*" >/dev/null; then
    cat "$reports"/report*
    echo "ThreadSanitizer reported the above" >&2
    status=1
  fi
  return "$status"
}

# The stages of "test" all run, whatever an earlier one gave; a table of
# them comes last, and the command fails when any of them failed. A stage
# of tests counts the tests that passed, failed, were skipped (with the
# reasons they gave), are disabled and that it leaves out (a line "Left out:
# NAME (reason)" of its output), each apart, and the table names every test
# that did not pass.
STAGE_ROWS=()
STAGE_FAILED=0
TESTS_PASSED=0
TESTS_FAILED=0
TESTS_SKIPPED=0
TESTS_DISABLED=0
TESTS_LEFTOUT=0
NAMED_TESTS=()

# The names ctest gives under a heading of its log ("The following tests
# FAILED:", "... did not run:") with the given state, one a line.
listed_tests() { # log, heading, state
  sed -n "/^$2/,/^[^[:space:]]/p" "$1" | sed -nE "s/^[[:space:]]+[0-9]+ - (.*) \\($3\\)\$/\\1/p"
}

# The reason a skipped test gave (its GTEST_SKIP message), from the output
# that ctest kept of each test: ctest itself names none.
skip_reason() { # LastTest.log, test name
  local reason
  reason=$(awk -v name="$2" '
    /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); inside = ($0 == name); next }
    inside && /: Skipped$/ { getline; print; exit }' "$1" 2>/dev/null || true)
  case "$reason" in "" | "["*) echo "no reason given" ;; *) echo "$reason" ;; esac
}

run_stage() { # name, command...
  local name=$1 log mark start status count="" line total failed passed testlog each reason reasons
  local skipped=() disabled=() leftout=()
  shift
  log=$(mktemp)
  mark=$(mktemp)  # older than what the stage writes
  start=$SECONDS
  set +e
  "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  set -e
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -n 1 || true)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    failed=$(sed -E 's/.*, ([0-9]+) tests failed.*/\1/' <<<"$line")
    mapfile -t skipped < <(listed_tests "$log" "The following tests did not run:" Skipped)
    mapfile -t disabled < <(listed_tests "$log" "The following tests did not run:" Disabled)
    # ctest counts a skipped test as passed and leaves a disabled one out.
    passed=$((total - failed - ${#skipped[@]}))
    count="$passed passed"
    [ "$failed" -eq 0 ] || count+=", $failed failed"
    if [ ${#skipped[@]} -gt 0 ]; then
      # The output of the tests that this stage's ctest kept.
      testlog=$(ls -t "$ROOT"/*/Testing/Temporary/LastTest.log 2>/dev/null | head -n 1 || true)
      [ -n "$testlog" ] && [ "$testlog" -nt "$mark" ] || testlog=/dev/null
      reasons=""
      for each in "${skipped[@]}"; do
        reason=$(skip_reason "$testlog" "$each")
        NAMED_TESTS+=("skipped in $name: $each ($reason)")
        [[ "; $reasons; " == *"; $reason; "* ]] || reasons+="${reasons:+; }$reason"
      done
      count+=", ${#skipped[@]} skipped ($reasons)"
    fi
    [ ${#disabled[@]} -eq 0 ] || count+=", ${#disabled[@]} disabled"
    for each in "${disabled[@]}"; do NAMED_TESTS+=("disabled in $name: $each"); done
    mapfile -t leftout < <(sed -nE 's/^Left out: (.*)$/\1/p' "$log")
    [ ${#leftout[@]} -eq 0 ] || count+=", ${#leftout[@]} left out"
    for each in "${leftout[@]}"; do NAMED_TESTS+=("left out of $name: $each"); done
    TESTS_LEFTOUT=$((TESTS_LEFTOUT + ${#leftout[@]}))
    TESTS_PASSED=$((TESTS_PASSED + passed))
    TESTS_FAILED=$((TESTS_FAILED + failed))
    TESTS_SKIPPED=$((TESTS_SKIPPED + ${#skipped[@]}))
    TESTS_DISABLED=$((TESTS_DISABLED + ${#disabled[@]}))
  fi
  # The names of the failed tests go to the table at the end as well, where a
  # reader of only the last lines of a long run still finds them.
  while IFS= read -r line; do
    NAMED_TESTS+=("failed in $name: $(sed -E 's/^[[:space:]]*[0-9]+ - //' <<<"$line")")
  done < <(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
  rm -f "$log" "$mark"
  [ "$status" -eq 0 ] || STAGE_FAILED=1
  STAGE_ROWS+=("$(printf '%-16s %-7s %6d s   %s' "$name" "$([ "$status" -eq 0 ] && echo ok || echo FAILED)" \
    $((SECONDS - start)) "$count")")
}

stage_table() {
  echo
  echo "stage            result    time   tests"
  for row in "${STAGE_ROWS[@]}"; do echo "$row"; done
  echo "total: $TESTS_PASSED passed, $TESTS_FAILED failed, $TESTS_SKIPPED skipped, $TESTS_DISABLED disabled," \
    "$TESTS_LEFTOUT left out"
  for row in "${NAMED_TESTS[@]}"; do echo "$row"; done
  return "$STAGE_FAILED"
}

build_tree() { # dir, extra cmake flags...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

cmd=${1:-run}
[ $# -gt 0 ] && shift
case "$cmd" in
  run)
    install_missing
    # Only the program and its data; the tests build with "test".
    cmake -S "$ROOT" -B build >/dev/null
    cmake --build build -j "$JOBS" --target vorn vorn_program_data
    cd "$CALLER"
    exec "$ROOT/build/Vorn/bin/vorn" "$@"
    ;;
  build)
    install_missing
    build_tree build
    ;;
  test)
    install_missing
    # No include runs up a floor (see tools/floors.sh).
    run_stage "floors" bash "$ROOT/tools/floors.sh"
    run_stage "build" build_tree build
    run_stage "tests" ctest --test-dir build --output-on-failure -j "$JOBS"
    # The same tests once more under AddressSanitizer and UBSan (no window).
    run_stage "sanitizer build" build_tree build-asan -DVORN_SANITIZE=ON -DVORN_DESKTOP=OFF -DCMAKE_BUILD_TYPE=Debug
    run_stage "sanitizer tests" ctest --test-dir build-asan --output-on-failure -j "$JOBS" -LE desktop
    run_stage "tsan build" tsan_build
    run_stage "tsan tests" tsan_tests
    run_stage "fuzz" fuzz_mavlet
    stage_table
    ;;
  fuzz)
    install_missing
    fuzz_mavlet
    ;;
  tsan)
    install_missing
    tsan_build
    tsan_tests
    ;;
  bench)
    install_missing
    build_tree build -DCMAKE_BUILD_TYPE=Release
    for b in build/bench/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b"
    done
    ;;
  *)
    echo "usage: bash tools/make.sh run|test|build|bench|fuzz|tsan" >&2
    exit 2
    ;;
esac
