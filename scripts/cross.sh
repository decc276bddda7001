#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program, barbershop-study and barbershop-days for other
# architectures, systems and C++ libraries, runs each under emulation where
# needed, and compares the report, the default study's table and the
# default days table byte for byte with their golden files:
#   aarch64, s390x (big-endian), ppc64el, riscv64, armhf (32-bit ARM,
#   hardware floats) and armel (software floats)
#                                    cross g++, run under qemu-user
#   i686 with x87 arithmetic         cross g++ -mfpmath=387, run natively
#   Windows x86-64                   MinGW-w64 g++, run under wine (left
#                                    out where the release has no wine)
#   clang++ with libc++              native
#   a toolchain without static libraries (tests/support/c++-refusing-static;
#                                    the default build needs none)
# Each build starts from an empty folder and builds those three programs only.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh libboost-math-dev g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-powerpc64le-linux-gnu g++-riscv64-linux-gnu \
  g++-arm-linux-gnueabihf g++-arm-linux-gnueabi g++-i686-linux-gnu g++-mingw-w64-x86-64 \
  qemu-user-static wine64? clang libc++-dev libc++abi-dev

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# barbershop-study and barbershop-days need Boost's headers (header-only
# Boost.Math), the same for every target; the rest of /usr/include belongs
# to this machine and would mislead a cross compiler. So Boost's include
# folder is one that holds a link to Boost's headers and nothing else.
boost_headers=$work/boost-headers
mkdir -p "$boost_headers"
ln -s /usr/include/boost "$boost_headers/boost"
boost="-DBoost_NO_BOOST_CMAKE=ON -DBoost_INCLUDE_DIR=$boost_headers"

# qemu-user-static names its emulators qemu-ARCH-static up to Debian 13,
# qemu-ARCH after.
qemu=-static
command -v qemu-aarch64-static >/dev/null || qemu=

# name | cmake arguments | compiler flags | runner (the program's path is appended)
targets=(
  "aarch64|-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 -DCMAKE_CXX_COMPILER=aarch64-linux-gnu-g++||qemu-aarch64$qemu -L /usr/aarch64-linux-gnu"
  "s390x|-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=s390x -DCMAKE_CXX_COMPILER=s390x-linux-gnu-g++||qemu-s390x$qemu -L /usr/s390x-linux-gnu"
  "ppc64el|-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=ppc64le -DCMAKE_CXX_COMPILER=powerpc64le-linux-gnu-g++||qemu-ppc64le$qemu -L /usr/powerpc64le-linux-gnu"
  "riscv64|-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=riscv64 -DCMAKE_CXX_COMPILER=riscv64-linux-gnu-g++||qemu-riscv64$qemu -L /usr/riscv64-linux-gnu"
  "armhf|-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=armv7l -DCMAKE_CXX_COMPILER=arm-linux-gnueabihf-g++||qemu-arm$qemu -L /usr/arm-linux-gnueabihf"
  "armel|-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=armv5tel -DCMAKE_CXX_COMPILER=arm-linux-gnueabi-g++||qemu-arm$qemu -L /usr/arm-linux-gnueabi"
  "i686-x87|-DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=i686 -DCMAKE_CXX_COMPILER=i686-linux-gnu-g++|-march=i686 -mfpmath=387|"
  "clang-libc++|-DCMAKE_CXX_COMPILER=clang++|-stdlib=libc++|"
  "no-static-libraries|-DCMAKE_CXX_COMPILER=$PWD/tests/support/c++-refusing-static||"
)
# Debian testing has been without wine for a while: there the Windows
# build is left out, and said so, rather than the whole check failing.
wine=/usr/lib/wine/wine64
if [[ -x $wine ]]; then
  # The MinGW program links the compiler's own C++ run-time DLLs, as MinGW
  # programs do; wine finds them on its WINEPATH.
  mingw_dlls=$(dirname "$(x86_64-w64-mingw32-g++ -print-file-name=libstdc++-6.dll)")
  targets+=("windows-mingw|-DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=x86_64 -DCMAKE_CXX_COMPILER=x86_64-w64-mingw32-g++||env WINEPATH=$mingw_dlls WINEPREFIX=$work/wine WINEDEBUG=-all DISPLAY= $wine")
else
  echo "cross: no Windows build: this release has no wine64 to run it"
fi

# Each target tells a failure in a line that starts with FAIL (check-golden's
# too) and the next one is tried; scripts/count-failures counts those lines,
# so that a failure told is a failure counted, and sets the exit status.
steps() {
  set +e
  for target in "${targets[@]}"; do
    IFS='|' read -r name arguments flags runner <<<"$target"
    dir=build-cross-$name
    rm -rf "$dir"
    # shellcheck disable=SC2086  # $boost and $arguments are lists of words
    if ! cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBARBERSHOP_WERROR=ON \
           $boost $arguments -DCMAKE_CXX_FLAGS="$flags" >"$dir.log" 2>&1 ||
       ! cmake --build "$dir" -j 2 --target barbershop barbershop-study barbershop-days >>"$dir.log" 2>&1; then
      echo "FAIL $name: build"; tail -30 "$dir.log"; continue
    fi
    program=$dir/barbershop study=$dir/barbershop-study days=$dir/barbershop-days
    [[ -f "$program.exe" ]] && program=$program.exe study=$study.exe days=$days.exe
    # Emulators may speak on stderr (wine on its first start): accepted, and shown.
    # shellcheck disable=SC2086  # $runner is a command and its arguments
    scripts/check-golden --any-stderr "$name" $runner "$program" &&
      scripts/check-golden --any-stderr --golden tests/golden/study_default.csv "$name study" $runner "$study" &&
      scripts/check-golden --any-stderr --golden tests/golden/days_default.csv "$name days" $runner "$days" &&
      rm -f "$dir.log"
  done
}
steps 2>&1 | scripts/count-failures cross
echo "cross: all ${#targets[@]} targets print the golden report, the default study's table and the default days table as their golden files"
