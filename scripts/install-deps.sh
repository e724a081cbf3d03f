#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the run need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginecore6-bin
  # libcurl only recommends the system's CA bundle, and recommends are not installed: without it
  # no HTTPS server could be verified.
  ca-certificates libcurl4-openssl-dev nlohmann-json3-dev libcpp-httplib-dev liblzo2-dev libssl-dev
  libfreexl-dev libzip-dev libfontconfig-dev libcrypt-dev
  # An attached picture is decoded whole by the JPEG and PNG libraries' own decoders before it goes.
  libjpeg-dev libpng-dev
  fonts-nanum
  # Qt's own Korean texts: the standard dialogs (file dialogs) and the context menus.
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  dbus dbus-bin xvfb xauth python3 python3-pefile
  libxcb-damage0-dev qt6-base-private-dev
  # Desktop tests: a real window manager's frames, and typing Hangul through a real input method.
  openbox ibus ibus-hangul
  # Desktop tests and the start-up benchmark move and press the private X server's pointer and
  # press its keys as a user's mouse and keyboard do (XTEST).
  libxcb-xtest0-dev
  # The automation server sets the bus library's read ceilings and reads its send queue directly.
  libdbus-1-dev
  clang libclang-rt-14-dev clang-format
  # The sanitizers name a report's frames through llvm-symbolizer; without it a leak or fault shows
  # bare addresses, and leak suppressions that name a function match nothing.
  llvm
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
