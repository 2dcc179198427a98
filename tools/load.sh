#!/usr/bin/env bash
# Runs a command while the machine is kept busy, as a loaded desktop or CI
# machine is: VORN_LOAD_PER_CORE busy processes per core (2 by default),
# ended with the command. Without a command it runs the test command.
#   bash tools/load.sh [command ...]
set -uo pipefail
cd "$(dirname "$0")/.."
per_core=${VORN_LOAD_PER_CORE:-2}
count=$(( $(nproc) * per_core ))
busy=()
for _ in $(seq "$count"); do
  ( while :; do :; done ) &
  busy+=($!)
done
trap 'kill "${busy[@]}" 2>/dev/null' EXIT
echo "load: $count busy processes on $(nproc) cores"
[ $# -gt 0 ] || set -- bash tools/make.sh test
start=$SECONDS
"$@"
status=$?
echo "load: the command ended with $status after $((SECONDS - start)) s"
exit "$status"
