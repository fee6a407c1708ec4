# Shared by scripts/play and scripts/test: make sure the Debian packages are there.
# Sourced, not run.
LW_PACKAGES="build-essential cmake ninja-build pkg-config nlohmann-json3-dev libgtest-dev libgmock-dev \
libbenchmark-dev libbullet-dev librecast-dev libsdl2-dev libepoxy-dev libopenal-dev libstb-dev \
fonts-dejavu-core xvfb xauth libgl1-mesa-dri clang libclang-rt-14-dev llvm python3 mold"

lw_missing_packages() {
  local missing=""
  for p in $LW_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  echo "$missing"
}

lw_ensure_packages() {
  local missing
  missing=$(lw_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:"
    echo "  apt-get install -y$missing"
    exit 1
  fi
  echo "Installing:$missing"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
}

# LW_JOBS caps the build jobs (a machine shared with other builds).
lw_jobs() {
  if [ -n "${LW_JOBS:-}" ]; then echo "$LW_JOBS"; else nproc 2>/dev/null || echo 2; fi
}
