#!/bin/sh
# Installs the Debian packages that the build, the programs and the tests need.
# Idempotent: does nothing when every package is already there.
set -eu

PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev
libxml2-dev libxslt1-dev libsqlite3-dev libpcre2-dev zlib1g-dev
libboost-dev libboost-regex-dev libboost-program-options-dev libutfcpp-dev
qtbase5-dev libqscintilla2-qt5-dev qtkeychain-qt5-dev gnome-keyring dbus-bin dbus-daemon libsecret-tools unixodbc unixodbc-dev mdbtools mdbtools-dev default-jdk-headless
xsltproc libxml2-utils pcre2-utils shellcheck gnucobol3 mono-mcs libmono-system-data4.0-cil libmono-system-windows-forms4.0-cil postgresql-15 postgresql-client
mariadb-server mariadb-client mariadb-test-data postgresql-doc-15 pgloader xvfb xauth odbc-postgresql odbc-mariadb libsqliteodbc
odbc-mdbtools unrtf sqlite3 fonts-open-sans x11-utils openbox clang-14 libclang-rt-14-dev chromium python3 uuid-runtime file bsdutils time git"

missing=""
for p in $PACKAGES; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $p" ;;
    esac
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# Keep Debian's own database services from starting during the install.
policy=/usr/sbin/policy-rc.d
had_policy=0
[ -e "$policy" ] && had_policy=1
if [ $had_policy -eq 0 ]; then
    printf '#!/bin/sh\nexit 101\n' > "$policy"
    chmod 755 "$policy"
fi
cleanup() { if [ $had_policy -eq 0 ]; then rm -f "$policy"; fi; }
trap cleanup EXIT
apt-get update -q || true
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $missing
