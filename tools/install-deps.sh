#!/bin/sh
# Installs every Debian 12 package that building, testing and running Ledgerwick need.
# Run as root.
set -eu
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends \
    build-essential cmake pkg-config ca-certificates openssl clang-format \
    qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev qt6-image-formats-plugins qt6-gtk-platformtheme qt6-translations-l10n \
    libgl-dev libx11-dev libsqlite3-dev nettle-dev zlib1g-dev libxlsxwriter-dev \
    famfamfam-flag-png iso-codes fonts-dejavu-core qt6-multimedia-dev \
    poppler-utils unzip xvfb xauth openbox
