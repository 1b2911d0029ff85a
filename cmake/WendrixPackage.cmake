# The Debian package: cpack -G DEB in the build folder gives wendrix_<version>_<arch>.deb.

set(CPACK_PACKAGE_NAME wendrix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Wendrix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Feldnotizen des GPS-Geräts zu fertigen Geocaching-Logs verarbeiten")
set(CPACK_PACKAGE_DESCRIPTION
    "Wendrix liest die geocache_visits.txt eines GPS-Geräts und macht aus jedem Besuch einen \
fertigen Log aus Kopf, Notizen und Fuß. Es speichert die Arbeit in einer eigenen \
Arbeitsdatei und schreibt die Upload-Datei für die Geocaching-Seite. Deutsche Oberfläche; \
dazu das Befehlszeilenprogramm wendrix-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Wendrix <wendrix@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the executables link come from dpkg-shlibdeps (libqt6core6, libqt6gui6,
# libqt6widgets6, libqt6network6, libqt6webenginewidgets6, libqt6keychain1, ...); Qt loads its
# platform plugins and its SQLite driver (the upload record), and QtKeychain its Secret
# Service client, at run time, so no link shows that they are needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, libsecret-1-0")
# German standard buttons and dialogs, the icon theme the toolbar falls back on, and Qt's
# engine for its SVG icons, the German dictionary of the spell checking, a keyring for the
# site password: Wendrix runs without them, but looks worse, checks no spelling and keeps
# the password in its settings file.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-translations-l10n, breeze-icon-theme, libqt6svg6, hunspell-de-de, gnome-keyring")

set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${wendrix_deb_arch})
set(CPACK_DEBIAN_FILE_NAME "wendrix_${PROJECT_VERSION}_${wendrix_deb_arch}.deb")

include(CPack)
