#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check-golden, the comparison every script makes with the golden
# report, tried on each kind of output it must pass or fail: the report
# itself, a wrong exit status, a report cut short or grown, a word on
# standard error (accepted only with --any-stderr), a command that does not
# exist, too few arguments, and another golden file (--golden).
#   tests/check_golden_test.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit
golden=tests/golden/full_run.txt
ok_line="352 lines, 16375 bytes, identical to tests/golden/full_run.txt"

# exit status | what it prints, standard output and error together (a bash
# pattern) | its arguments (one per line: name, command and the command's
# arguments)
cases=(
  "0|ok   same: $ok_line|same
cat
$golden"
  "1|FAIL status: exit status 3|status
sh
-c
cat \"\$0\"; exit 3
$golden"
  "1|FAIL short: output differs from tests/golden/full_run.txt (16366 bytes)
--- *|short
head
-c
16366
$golden"
  "1|FAIL longer: output differs from tests/golden/full_run.txt (16376 bytes)*|longer
sh
-c
cat \"\$0\"; echo
$golden"
  "1|FAIL noise: wrote to stderr
a warning|noise
sh
-c
cat \"\$0\"; echo a warning >&2
$golden"
  "0|ok   emulator: $ok_line
     (stderr:)
a warning|--any-stderr
emulator
sh
-c
cat \"\$0\"; echo a warning >&2
$golden"
  "1|FAIL missing: exit status 127
*No such file or directory*|missing
/nonexistent/program"
  "0|ok   study: 11 lines, 1855 bytes, identical to tests/golden/study_default.csv|--golden
tests/golden/study_default.csv
study
cat
tests/golden/study_default.csv"
  "1|FAIL report as study: output differs from tests/golden/study_default.csv (16375 bytes)*|--golden
tests/golden/study_default.csv
report as study
cat
$golden"
  "2|usage: scripts/check-golden \[--any-stderr\] \[--golden FILE\] NAME COMMAND...|alone"
)

failed=()
for case in "${cases[@]}"; do
  want_status=${case%%|*}
  rest=${case#*|}
  want=${rest%%|*}
  mapfile -t arguments <<<"${rest#*|}"
  status=0
  got=$(scripts/check-golden "${arguments[@]}" 2>&1) || status=$?
  # shellcheck disable=SC2053  # $want is a pattern
  if [[ "$status" != "$want_status" || "$got" != $want ]]; then
    failed+=("check-golden ${arguments[*]}: exit $status (expected $want_status), printed:
$got
(expected:
$want)")
  fi
done

# Each failure is told from the list that decides the exit status.
for failure in "${failed[@]}"; do
  echo "FAIL $failure"
done
((${#failed[@]} == 0)) || exit 1
echo "check-golden: each of the ${#cases[@]} cases gave its exit status and its lines"
