#!/usr/bin/env bash
# Runs the built program as a script would, without a display.
#
#   program_run.sh commands   QUILLO QUILLO_SAMPLE_BOOKS
#     makes the sample book, recalculates it, reads the Cash account's balance
#     and exports the Accounts table to text, each command with -cmd_exit=1;
#     checks the exit codes, the balance and the exported balances, and the
#     error codes of a missing row and a missing file.
#   program_run.sh write-door QUILLO QUILLO_SAMPLE_BOOKS
#     exports the whole book (xml, html, excel, pdf) with the output named
#     as the book itself (also as $PWD/../<folder>/./B.ac2), as a FIFO and,
#     when run as root, as a device node: each is refused with its exit code
#     and the book, the FIFO and the node stay as they were; an export to a
#     plain name still writes its file.
#   program_run.sh no-display QUILLO
#     starts the program's window with no display: it must say so (and how to
#     run commands without one) and fail, instead of Qt's abort.
#
# The program runs with a user folder of its own (HOME and the XDG folders in
# a temporary folder) and no display variables. Exits 1 with the reason on
# the first check that fails.
set -uo pipefail
mode=$1
quillo=$2

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quillo_program_run.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share" \
  XDG_CACHE_HOME="$tmp/home/.cache" XDG_RUNTIME_DIR="$tmp/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
# A sanitizer build's leak check knows the system libraries' own leaks.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/../.." && pwd)/scripts/lsan.supp:print_suppressions=0}
cd "$tmp"

fail() {
  echo "program_run: $*" >&2
  exit 1
}

# Runs a command of the program; sets out, err and status.
run() {
  out=$("$@" 2>"$tmp/stderr")
  status=$?
  err=$(cat "$tmp/stderr")
}

expect_status() { # expected-status what
  [ "$status" = "$1" ] || fail "$2: exit code $status, expected $1 (stderr: $err)"
}

case $mode in
commands)
  samples=$3
  # The sample book's figures (src/app/SampleBooks.cpp): no opening
  # balances, and forty transactions in a cycle of ten entries whose amount
  # is 25000.00 for the first and (40 + (i * 7919) % 4800).((i * 37) % 100)
  # for the i-th (i = 1..39). Cash (1000) is debited by the cycle's entry 1
  # (i = 1, 11, 21, 31: 3159.37 + 749.07 + 3139.77 + 729.47 = 7777.68) and
  # credited by its entry 4 (i = 4, 14, 24, 34: 2916.48 + 506.18 + 2896.88 +
  # 486.58 = 6806.12): balance 971.56. The bank account (1020) ends at
  # 2740.92 (debit 44343.80, credit 41602.88).
  cash_balance=971.56
  bank_balance=2740.92

  run "$samples" books.ac2
  expect_status 0 "quillo_sample_books books.ac2"
  [ -s books.ac2 ] || fail "quillo_sample_books wrote no books.ac2"

  run "$quillo" -cmd=calc_all -cmd_file=books.ac2 -cmd_exit=1
  expect_status 0 "calc_all"

  run "$quillo" -cmd=get_cell -cmd_file=books.ac2 -cmd_table=Accounts -cmd_row=Account=1000 \
    -cmd_column=Balance -cmd_exit=1
  expect_status 0 "get_cell of the Cash account's balance"
  [ "$out" = "$cash_balance" ] || fail "get_cell: the Cash account's balance is '$out', expected $cash_balance"

  run "$quillo" -cmd=export -cmd_file=books.ac2 -cmd_table=Accounts -cmd_p2=txt -cmd_p1=balances.txt \
    -cmd_exit=1
  expect_status 0 "export of the Accounts table"
  [ -s balances.txt ] || fail "export wrote no balances.txt"
  # The Balance column of the accounts' rows, by the header line.
  balances=$(awk -F '\t' 'NR == 1 { for (i = 1; i <= NF; i++) { if ($i == "Account") a = i; if ($i == "Balance") b = i } next }
                          a && b && $a != "" { print $a "=" $b }' balances.txt | tr '\n' ' ')
  for expected in "1000=$cash_balance" "1020=$bank_balance"; do
    case " $balances" in
    *" $expected "*) ;;
    *) fail "export: balances of the accounts '$balances', expected $expected among them" ;;
    esac
  done

  # Errors come back as the exit code: 7 a row that is not there, 4 a file
  # that is not there.
  run "$quillo" -cmd=get_cell -cmd_file=books.ac2 -cmd_table=Accounts -cmd_row=Account=9999 \
    -cmd_column=Balance -cmd_exit=1
  expect_status 9 "get_cell of a missing account"
  run "$quillo" -cmd=calc_all -cmd_file=missing.ac2 -cmd_exit=1
  expect_status 4 "calc_all of a missing file"
  echo "program_run: sample book made, recalculated, Cash $cash_balance read and exported"
  ;;
write-door)
  samples=$3
  mkdir -p dir
  run "$samples" dir/B.ac2
  expect_status 0 "quillo_sample_books dir/B.ac2"
  cp dir/B.ac2 before.ac2
  mkfifo fifo
  node=""
  # A device node of the null device's kind in the test's own folder (only
  # root may make one): the system's /dev/null is never touched.
  if [ "$(id -u)" = 0 ] && mknod null c 1 3 2>/dev/null; then node=null; fi
  folder=$(basename "$PWD")
  for format in xml html excel pdf; do
    for output in "$PWD/dir/B.ac2" "$PWD/../$folder/dir/./B.ac2"; do
      run timeout 120 "$quillo" -cmd=export -cmd_file=dir/B.ac2 -cmd_p2=$format "-cmd_p1=$output" \
        "-log_file=$PWD/log.txt" -cmd_exit=1
      expect_status 17 "$format export over the book as $output"
      case $err in
      *"017: COMMAND ERROR:"*) ;;
      *) fail "$format export over the book as $output: stderr '$err' has no error 17" ;;
      esac
      # The log says why, in the write door's words.
      grep -qF "The name is a file open in the program; it is not written over" log.txt ||
        fail "$format export over the book as $output: the log '$(cat log.txt)' does not say why"
      rm -f log.txt
      cmp -s dir/B.ac2 before.ac2 || fail "$format export over the book as $output replaced the book"
    done
    # The book still opens and answers.
    run "$quillo" -cmd=get_cell -cmd_file=dir/B.ac2 -cmd_table=Accounts -cmd_row=Account=1000 \
      -cmd_column=Account -cmd_exit=1
    expect_status 0 "get_cell after the $format exports over the book"
    for special in fifo $node; do
      run timeout 120 "$quillo" -cmd=export -cmd_file=dir/B.ac2 -cmd_p2=$format "-cmd_p1=$PWD/$special" -cmd_exit=1
      expect_status 10 "$format export over the $special"
      case $err in
      *"010: COMMAND ERROR:Parameter not valid: $PWD/$special"*) ;;
      *) fail "$format export over the $special: stderr '$err' does not name it" ;;
      esac
      if [ "$special" = fifo ]; then
        [ -p fifo ] || fail "$format export replaced the FIFO"
      else
        [ -c null ] || fail "$format export replaced the device node"
      fi
    done
    # A plain name is written.
    run timeout 120 "$quillo" -cmd=export -cmd_file=dir/B.ac2 -cmd_p2=$format "-cmd_p1=$PWD/out.$format" -cmd_exit=1
    expect_status 0 "$format export to a new file"
    [ -s "out.$format" ] || fail "$format export wrote no out.$format"
  done
  cmp -s dir/B.ac2 before.ac2 || fail "the book changed"
  ls -A dir | grep -qv '^B.ac2$' && fail "files were left beside the book: $(ls -A dir)"
  echo "program_run: the whole-file export refused the book, the FIFO${node:+ and the device node}, in every format"
  ;;
no-display)
  expected="quillo: no display was found"
  # No display variable (with the desktop's platform, X11's and Wayland's),
  # and a display named that nothing answers on (Qt's platform plugin fails).
  for setting in "" QT_QPA_PLATFORM=xcb QT_QPA_PLATFORM=wayland DISPLAY=:4093; do
    run timeout 60 env $setting "$quillo"
    label="the window without a display${setting:+ ($setting)}"
    [ "$status" = 1 ] || fail "$label: exit code $status, expected 1 (stderr: $err)"
    case $err in
    *"$expected ("*"), so the window cannot open."*"commands run without a display with -cmd_exit=1"*) ;;
    *) fail "$label: stderr '$err' does not say that no display was found and what -cmd_exit=1 does" ;;
    esac
  done
  echo "program_run: no display found, said so"
  ;;
*)
  fail "unknown mode '$mode'"
  ;;
esac
