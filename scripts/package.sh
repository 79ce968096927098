#!/usr/bin/env bash
# Installs what is missing, builds Corvane for release and makes its Debian package.
# Prints the package's path last: build/package/corvane_<version>_<arch>.deb.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# dpkg-shlibdeps works out the package's library dependencies; it needs file(1).
corvane_install_packages dpkg-dev file
corvane_build build/package -DCMAKE_BUILD_TYPE=Release -DCORVANE_TESTS=OFF >/dev/null

cd "$CORVANE_ROOT/build/package"
rm -f corvane_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
package=$(ls "$PWD"/corvane_*.deb)
echo "$package"
