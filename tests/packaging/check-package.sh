#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch folder and checks
# that it holds what an installed Wendrix needs, that its Depends name the Qt libraries the
# program links, and that the unpacked programs run and find their data files in share/wendrix.
#   check-package.sh BUILD_DIR VERSION FIXTURE
set -euo pipefail
build=$1 version=$2 fixture=$3
scratch=$build/package-test
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB -B "$scratch" --config "$build/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$scratch/wendrix_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb; cpack made: $(ls "$scratch")"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for file in \
    usr/bin/wendrix usr/bin/wendrix-cli \
    usr/share/wendrix/standard.tmpl usr/share/wendrix/standard_DNF.tmpl usr/share/wendrix/wdx.css \
    usr/share/wendrix/kopf.txt usr/share/wendrix/fuss.txt usr/share/wendrix/Historie.txt \
    usr/share/wendrix/Smilies/icon_smile_found.gif \
    usr/share/applications/de.wendrix.Wendrix.desktop \
    usr/share/metainfo/de.wendrix.Wendrix.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/de.wendrix.Wendrix.svg \
    usr/share/icons/hicolor/16x16/apps/de.wendrix.Wendrix.png \
    usr/share/icons/hicolor/48x48/apps/de.wendrix.Wendrix.png \
    usr/share/icons/hicolor/256x256/apps/de.wendrix.Wendrix.png \
    usr/share/man/man1/wendrix-cli.1; do
    [ -f "$root/$file" ] || fail "missing $file"
done
[ -x "$root/usr/bin/wendrix" ] && [ -x "$root/usr/bin/wendrix-cli" ] || fail "executables not executable"
# Only the data files go to share/wendrix, never the build's own.
[ ! -e "$root/usr/share/wendrix/CMakeLists.txt" ] || fail "CMakeLists.txt installed"

depends=$(dpkg-deb -f "$deb" Depends)
for package in qt6-qpa-plugins libqt6sql6-sqlite libqt6core6 libqt6keychain1 libsecret-1-0; do
    [[ ",$depends" == *", $package"* || "$depends" == "$package"* ]] || fail "Depends lacks $package: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ "$recommends" == *gnome-keyring* ]] || fail "Recommends lacks gnome-keyring: $recommends"
# Every Qt library the programs link, by the package that holds it.
for program in wendrix wendrix-cli; do
    for library in $(objdump -p "$build/$program" | awk '$1 == "NEEDED" && $2 ~ /^libQt6/ { print $2 }'); do
        package=$(dpkg -S "*/$library" | head -n 1 | cut -d: -f1)
        [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package for $library: $depends"
    done
done

before=$(find "$root" | sort)
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/wendrix" --version)" = "Wendrix $version" ] ||
    fail "wendrix --version"
[ "$("$root/usr/bin/wendrix-cli" --version)" = "wendrix-cli $version" ] || fail "wendrix-cli --version"
# The default templates come from share/wendrix: the installed export equals the build tree's.
# Both write every marked log (--all): the first one's upload record would keep them from the
# second. The record goes to the scratch folder, not to the user's data.
export XDG_DATA_HOME=$scratch/data
"$root/usr/bin/wendrix-cli" export "$fixture" -o "$scratch/installed.txt" --tz UTC --all ||
    fail "installed wendrix-cli export"
"$build/wendrix-cli" export "$fixture" -o "$scratch/built.txt" --tz UTC --all
[ -s "$scratch/data/Orbel/Wendrix/Exportiert.sqlite" ] || fail "the installed export recorded nothing"
cmp -s "$scratch/installed.txt" "$scratch/built.txt" || fail "installed export differs from the build's"
"$root/usr/bin/wendrix-cli" preview "$fixture" --entry 1 -o "$scratch/preview.html" --tz UTC ||
    fail "installed wendrix-cli preview"
grep -q "$root/usr/share/wendrix" "$scratch/preview.html" || fail "preview does not point into share/wendrix"
[ "$(find "$root" | sort)" = "$before" ] || fail "something was written into the installed folders"

if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/de.wendrix.Wendrix.metainfo.xml" >/dev/null ||
        fail "metainfo does not validate"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/de.wendrix.Wendrix.desktop" || fail "desktop file"
fi
rm -rf "$scratch"
echo "package ok: $(basename "$deb")"
