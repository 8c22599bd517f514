#!/usr/bin/env bash
# Installs, idempotently, every Debian package Merrivan needs to build, test and run.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev sqlite3 libxxhash-dev
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  python3 python3-openpyxl python3-icalendar
  fonts-liberation2
  poppler-utils
  libcsv-dev libical-dev libuchardet-dev libxlsxwriter-dev libcli11-dev
  dbus-daemon
  qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
  cups printer-driver-cups-pdf
  tmux strace time
  xvfb openbox xdotool x11-utils dbus dbus-x11 at-spi2-core python3-pyatspi
  dpkg-dev file desktop-file-utils appstream lintian mandoc
  zsh
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
