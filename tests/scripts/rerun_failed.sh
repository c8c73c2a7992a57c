#!/usr/bin/env bash
# scripts/rerun-failed runs again exactly the tests that failed in a run that
# selected some tests of the folder (as scripts/test selects the tests of each
# build folder with -R or -E), and nothing when no failure was recorded.
# usage: rerun_failed.sh SCRIPTS/RERUN-FAILED
set -euo pipefail
rerun=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(rerun NONE)
enable_testing()
add_test(NAME left_out_one COMMAND sh -c "echo ran left_out_one")
add_test(NAME test_doubleentry_shard0 COMMAND sh -c "echo ran test_doubleentry_shard0")
add_test(NAME test_doubleentry_shard1 COMMAND sh -c "echo ran test_doubleentry_shard1")
add_test(NAME left_out_two COMMAND sh -c "echo ran left_out_two")
add_test(NAME test_journal_shard0 COMMAND sh -c "echo ran test_journal_shard0; exit 1")
add_test(NAME test_journal_shard0x COMMAND sh -c "echo ran test_journal_shard0x")
add_test(NAME odd.name+1 COMMAND sh -c "echo ran odd.name+1; exit 1")
add_test(NAME oddXname+1 COMMAND sh -c "echo ran oddXname+1")
CMAKE
cmake -S "$work" -B "$work/build" >/dev/null
fail() {
  echo "rerun_failed: $1" >&2
  exit 1
}
if ctest --test-dir "$work/build" -E '^left_out_' >/dev/null 2>&1; then fail "the first run passed"; fi
rc=0
out=$("$rerun" "$work/build" --output-on-failure 2>&1) || rc=$?
# The tests run, as ctest names each in its line of results.
ran=$(printf '%s\n' "$out" | sed -n 's/^.*Test  *#[0-9]*: \([^ ]*\) .*$/\1/p' | sort | paste -sd ' ')
[ "$ran" = "odd.name+1 test_journal_shard0" ] || fail "the rerun ran: '$ran' (expected 'odd.name+1 test_journal_shard0'):
$out"
[ "$rc" != 0 ] || fail "the rerun of failing tests answered 0"
# Their output is shown.
case "$out" in
  *"ran test_journal_shard0"*"ran odd.name+1"*) ;;
  *) fail "the rerun did not show the failed tests' output: $out" ;;
esac

# A folder whose tests never ran: nothing to run again.
rm "$work/build/Testing/Temporary/LastTestsFailed.log"
out=$("$rerun" "$work/build" 2>&1) || fail "the rerun without failed tests failed: $out"
[ "$out" = "scripts/rerun-failed: no failed test in $work/build/Testing/Temporary/LastTestsFailed.log" ] ||
  fail "the rerun without failed tests said: $out"
echo "rerun_failed: ok"
