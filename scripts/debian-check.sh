#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's quick start on a fresh Debian release, as a newcomer meets
# it: makes a minimal root of that release (debootstrap --variant=minbase,
# nothing else installed), copies this checkout into it, runs there the
# set-up lines of the README (the first ```sh block of its "Quick start"
# section), then `make run` twice, which must print exactly the golden
# report each time, the first time with one line on standard error saying
# that it builds the program and the second time with none, and `make
# test`, which must pass with no test skipped.
#   scripts/debian-check.sh [RELEASE]     (default trixie, Debian 13)
# Needs root (debootstrap, chroot, mounts) and the debootstrap package.
# The root gets its packages from the Debian archive this machine's apt
# uses (there must be one), and is removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

release=${1:-trixie}
say() { echo "debian-check ($release): $*"; }
[[ "$(id -u)" == 0 ]] || { say "needs root"; exit 2; }
command -v debootstrap >/dev/null || { say "needs debootstrap (apt-get install debootstrap)"; exit 2; }

# The set-up lines, read from the README rather than copied, so that this
# checks what the README says today. They run as root, so only the two
# forms the quick start uses are accepted.
setup=$(awk '
  /^## / { inside = ($0 == "## Quick start") }
  inside && !done && /^```sh$/ { block = 1; next }
  block && /^```$/ { block = 0; done = 1 }
  block { print }' README.md)
[[ -n "$setup" ]] || { say "README.md has no \`\`\`sh block in its Quick start section"; exit 1; }
while IFS= read -r line; do
  [[ "$line" =~ ^apt-get\ (update|install\ -y(\ [a-z0-9][a-z0-9.+-]*)+)$ ]] ||
    { say "README set-up line not of the form apt-get update / apt-get install -y PACKAGE...: $line"; exit 1; }
done <<<"$setup"

# This machine's Debian archive, from its apt sources only, and whether its
# apt trusts Release files past their Valid-Until date (a snapshot of the
# archive): the root does the same. A machine has one of the two files (the
# other missing is no error).
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1) || true
[[ -n "$mirror" ]] || mirror=$(awk '$1 == "deb" { print $2; exit }' /etc/apt/sources.list 2>/dev/null) || true
[[ -n "$mirror" ]] || { say "no Debian archive in this machine's apt sources (/etc/apt/sources.list.d/debian.sources, /etc/apt/sources.list)"; exit 2; }
# debootstrap knows stable releases by name; a newer one is made as sid is.
script=/usr/share/debootstrap/scripts/$release
[[ -f "$script" ]] || script=/usr/share/debootstrap/scripts/sid

work=$(mktemp -d "${TMPDIR:-/var/tmp}/debian-check.XXXXXX")
# Never into a mount left behind: only the root's own files go.
trap 'rm -rf --one-file-system "$work"' EXIT
root=$work/root
start=$SECONDS
say "making a minimal root from $mirror"
debootstrap --variant=minbase "$release" "$root" "$mirror" "$script" >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; say "debootstrap failed"; exit 1; }
if [[ "$(apt-config dump Acquire::Check-Valid-Until 2>/dev/null)" == *'"false";'* ]]; then
  echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99no-valid-until"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
made=$((SECONDS - start))

# The checkout as it is, without build folders and git's own files.
mkdir "$root/root/project"
tar -C . --exclude=./.git --exclude='./build' --exclude='./build-*' -cf - . | tar -C "$root/root/project" -xf -

# Runs a shell command in the root, in the copy of the checkout, with a
# newcomer's bare environment. The root needs /proc, /sys and /dev: they are
# bound in a private mount namespace, so they vanish with the command even
# if it is killed. Inside a chroot (CI itself run in one) no namespace can be
# made private, as its / is no mount point: there the mounts are made
# directly and taken down after each command.
if unshare -m true 2>/dev/null; then private=(unshare -m); else private=(); fi
in_root() {
  "${private[@]}" bash -c '
    r=$1; shift
    trap "for place in dev/pts dev sys proc; do umount -l \"\$r/\$place\" 2>/dev/null; done" EXIT
    for place in proc sys dev dev/pts; do mount --bind "/$place" "$r/$place" || exit 9; done
    env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
      DEBIAN_FRONTEND=noninteractive /usr/sbin/chroot "$r" /bin/bash -c "cd /root/project && $1" </dev/null' \
    _ "$root" "$1"
}

start=$SECONDS
say "the README's set-up lines:"
sed 's/^/  /' <<<"$setup"
in_root "set -e; $(tr '\n' ';' <<<"$setup")" >"$work/setup.log" 2>&1 ||
  { tail -20 "$work/setup.log"; say "the README's set-up lines failed"; exit 1; }
installed=$((SECONDS - start))

start=$SECONDS
in_root 'make --no-print-directory run >/tmp/run.out 2>/tmp/run.err' ||
  { cat "$root/tmp/run.err"; say "the first make run failed"; exit 1; }
ran=$((SECONDS - start))
cmp -s "$root/tmp/run.out" tests/golden/full_run.txt ||
  { say "the first make run did not print the golden report"; exit 1; }
building="barbershop: building the program first, into build/ (later runs reuse it)..."
[[ "$(cat "$root/tmp/run.err")" == "$building" ]] ||
  { cat "$root/tmp/run.err"; say "the first make run did not say on standard error, in one line: $building"; exit 1; }
in_root 'scripts/check-golden "make run, the second time" make --no-print-directory run' ||
  { say "the second make run did not print the golden report alone"; exit 1; }

start=$SECONDS
in_root 'make test' >"$work/test.log" 2>&1 || { tail -40 "$work/test.log"; say "make test failed"; exit 1; }
# A skipped test passes in ctest's summary; it shows as ***Skipped there, or
# as SKIPPED in its own output (kept in LastTest.log).
if skipped=$(cat "$work/test.log" "$root/root/project/build/Testing/Temporary/LastTest.log" |
             grep -E 'SKIPPED|\*\*\*Skipped|Not Run'); then
  echo "$skipped"; say "make test skipped tests"; exit 1
fi
tested=$((SECONDS - start))
say "$(grep -E '^[0-9]+% tests passed' "$work/test.log")"
say "ok: make run printed the golden report, make test passed with none skipped;" \
  "time: root ${made} s, set-up ${installed} s, the first make run ${ran} s, make test ${tested} s"
