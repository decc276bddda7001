#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs those of the Debian packages named on the command line that are
# not installed yet; does nothing when all are there.
#   scripts/install-packages.sh PACKAGE...
set -euo pipefail

missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  echo "installing: ${missing[*]}"
  # Another apt on the machine (an unattended upgrade) holds the lock for a
  # while: wait for it rather than fail.
  apt-get update -qq -o DPkg::Lock::Timeout=600
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
fi
