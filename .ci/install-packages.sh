#!/bin/bash
# Installs the Debian packages that are not there yet, so that a machine
# that has them all starts the run at once:
#   .ci/install-packages.sh [--no-install-recommends] PACKAGE...
set -euo pipefail

apt_options=()
if [ "${1:-}" = --no-install-recommends ]; then
    apt_options+=("$1")
    shift
fi
missing=()
for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
if ((${#missing[@]})); then
    sudo_cmd=""
    [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
    $sudo_cmd apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${apt_options[@]}" "${missing[@]}"
fi
