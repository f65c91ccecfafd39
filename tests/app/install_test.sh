#!/usr/bin/env bash
# The program as a user gets it: installed into a prefix (or packaged), run from a folder that is
# neither the source nor the build tree.
#   install_test.sh install BUILD_DIR VERSION   cmake --install, then run what was installed
#   install_test.sh package BUILD_DIR VERSION   cpack, then read the package's control data
set -euo pipefail
mode="$1" build="$2" version="$3"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = install ]; then
  prefix="$tmp/prefix"
  cmake --install "$build" --prefix "$prefix" >/dev/null
  for f in bin/ravelta share/applications/ravelta.desktop share/icons/hicolor/scalable/apps/ravelta.svg \
           share/icons/hicolor/48x48/apps/ravelta.png share/icons/hicolor/128x128/apps/ravelta.png \
           share/man/man1/ravelta.1 share/ravelta/templates/Dane_wejsciowe.fr3 \
           share/ravelta/Interpretacja_planu_nawożenia.pdf; do
    [ -f "$prefix/$f" ] || fail "brak $f"
  done
  desktop-file-validate "$prefix/share/applications/ravelta.desktop" || fail "desktop-file-validate"
  grep -q 'ravelta render' "$prefix/share/man/man1/ravelta.1" || fail "strona man bez poleceń"
  help_text="$(pdftotext "$prefix/share/ravelta/Interpretacja_planu_nawożenia.pdf" -)"
  grep -q 'Dane referencyjne' <<<"$help_text" || fail "dokument pomocy bez części „Dane referencyjne”"

  # Nothing from the checkout or a system-wide installation may stand in for the prefix.
  mkdir -p "$tmp/elsewhere" "$tmp/home"
  cd "$tmp/elsewhere"
  run() {
    env -u RAVELTA_TEMPLATES -u RAVELTA_DB HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/data" \
        XDG_CONFIG_HOME="$tmp/home/config" XDG_DATA_DIRS="$tmp/none" QT_QPA_PLATFORM=offscreen \
        "$prefix/bin/ravelta" "$@"
  }
  [ "$(run --version 2>/dev/null)" = "RAVELTA $version" ] || fail "--version: $(run --version 2>&1)"
  run render Dane_wejsciowe.fr3 --pdf input.pdf --var s_rok=2026 >/dev/null 2>&1 || fail "render"
  text="$(pdftotext input.pdf -)"
  grep -q 'DANE WEJŚCIOWE' <<<"$text" || fail "PDF bez tytułu"
  grep -q 'Rok zbioru: 2026' <<<"$text" || fail "PDF bez roku"
  echo "installed tree works from $tmp/elsewhere"
elif [ "$mode" = package ]; then
  (cd "$build" && cpack -G DEB -B "$tmp" >/dev/null) || fail "cpack"
  deb="$tmp/ravelta_${version}_$(dpkg --print-architecture).deb"
  [ -f "$deb" ] || fail "brak pakietu $(ls "$tmp")"
  [ "$(dpkg-deb -f "$deb" Package)" = ravelta ] || fail "nazwa pakietu"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wersja pakietu"
  depends="$(dpkg-deb -f "$deb" Depends)"
  for d in libqt6widgets6 libqt6sql6 libsodium libcurl libc6 libqt6sql6-sqlite qt6-qpa-plugins fonts-crosextra-carlito \
           qt6-translations-l10n ca-certificates; do
    grep -q "$d" <<<"$depends" || fail "Depends bez $d: $depends"
  done
  contents="$(dpkg-deb -c "$deb")"
  for f in ./usr/bin/ravelta ./usr/share/applications/ravelta.desktop ./usr/share/ravelta/templates/ \
           ./usr/share/ravelta/Interpretacja_planu_nawożenia.pdf ./usr/share/man/man1/ravelta.1; do
    grep -q "$f" <<<"$contents" || fail "pakiet bez $f"
  done
  # The user's data lives in their home folder; the package owns nothing there.
  ! grep -q 'Baza_vesk2\|/home/\|/root/' <<<"$contents" || fail "pakiet zawiera dane użytkownika"
  echo "package $(basename "$deb"): $depends"
else
  fail "nieznany tryb $mode"
fi
