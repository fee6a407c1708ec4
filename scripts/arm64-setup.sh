# The arm64 cross-build's packages and the emulator's registration. Sourced by
# scripts/test-arm64 and scripts/test, not run.
# Debian's multiarch: the aarch64 cross compilers, the :arm64 builds of every library the
# game links, and qemu's user-mode emulator, which runs the arm64 test binaries (and the game
# binary they start) on this processor.
LW_ARM64_PACKAGES="crossbuild-essential-arm64 qemu-user qemu-user-binfmt pkg-config \
libsdl2-dev:arm64 libbullet-dev:arm64 librecast-dev:arm64 libepoxy-dev:arm64 libopenal-dev:arm64 \
libgtest-dev:arm64 libgmock-dev:arm64 libstb-dev:arm64 libgl1-mesa-dri:arm64"

lw_arm64_missing() {
  local missing=""
  for p in $LW_ARM64_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

# Installs what is missing. Multiarch needs the amd64 and arm64 builds of a library at one
# version, so apt may upgrade amd64 packages to do it; it may never remove one: the install is
# simulated first and refused when the simulation removes anything.
# Returns 1 (with the reason on stderr) when it cannot install.
lw_arm64_ensure_packages() {
  local missing
  missing=$(lw_arm64_missing)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "arm64: missing packages:$missing; run as root to install them" >&2
    return 1
  fi
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    dpkg --add-architecture arm64
  fi
  apt-get update -qq
  local plan removed
  plan=$(DEBIAN_FRONTEND=noninteractive apt-get -s install -y $missing 2>&1) || {
    echo "arm64: apt cannot install$missing:" >&2
    echo "$plan" | tail -20 >&2
    return 1
  }
  removed=$(echo "$plan" | grep '^Remv ' || true)
  if [ -n "$removed" ]; then
    echo "arm64: refusing to install: apt would remove packages:" >&2
    echo "$removed" >&2
    return 1
  fi
  echo "arm64: installing:$missing ($(echo "$plan" | grep -c '^Inst ') packages, upgrades of amd64 ones included)"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-remove $missing >/dev/null
}

# binfmt_misc lets the kernel start an arm64 binary through qemu, as the scenario tests do when
# they start the game binary. Returns 1 when it cannot be had (no root, no binfmt_misc).
lw_arm64_binfmt() {
  local dir=/proc/sys/fs/binfmt_misc
  [ -e "$dir/qemu-aarch64" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "arm64: qemu-aarch64 is not registered with binfmt_misc and registering it needs root" >&2
    return 1
  fi
  if [ ! -e "$dir/register" ]; then
    mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null || {
      echo "arm64: binfmt_misc cannot be mounted on this machine" >&2
      return 1
    }
  fi
  local conf
  conf=$(ls /usr/lib/binfmt.d/qemu-aarch64*.conf 2>/dev/null | head -1)
  if [ -z "$conf" ]; then
    echo "arm64: no qemu-aarch64 entry in /usr/lib/binfmt.d" >&2
    return 1
  fi
  grep -v '^#' "$conf" | head -1 >"$dir/register" 2>/dev/null || {
    echo "arm64: registering $conf with binfmt_misc failed" >&2
    return 1
  }
  [ -e "$dir/qemu-aarch64" ]
}
