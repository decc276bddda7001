#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs those of the Debian packages named on the command line that are
# not installed yet; does nothing when all are there. A name ending in ?
# is a package that a release may lack (Debian testing has had no
# hyperfine, nor wine): installed where the archive has a version of it,
# else said and skipped.
#   scripts/install-packages.sh PACKAGE[?]...
set -euo pipefail

missing=() optional=()
for package in "$@"; do
  name=${package%\?}
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" && continue
  if [[ "$package" == *\? ]]; then optional+=("$name"); else missing+=("$name"); fi
done
if ((${#missing[@]} + ${#optional[@]} > 0)); then
  # Another apt on the machine (an unattended upgrade) holds the lock for a
  # while: wait for it rather than fail.
  apt-get update -qq -o DPkg::Lock::Timeout=600
  for name in "${optional[@]}"; do
    # A name the archive knows may still have no version to install
    # (wine64 in testing): only a candidate counts.
    candidate=$(LC_ALL=C apt-cache policy "$name" 2>/dev/null | awk '$1 == "Candidate:" {print $2}')
    if [[ -n "$candidate" && "$candidate" != "(none)" ]]; then missing+=("$name")
    else echo "not installing $name: this release's archive has no version of it to install"; fi
  done
fi
if ((${#missing[@]} > 0)); then
  echo "installing: ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
fi
