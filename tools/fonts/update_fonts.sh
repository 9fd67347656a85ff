#!/usr/bin/env bash
# Refreshes the shipped fonts in assets/fonts from their sources:
#   - Debian font packages (interface text, wide-coverage fallback, emoji fallback);
#   - the icon font from the npm registry, pinned by version and checked by npm's integrity hash.
# Writes the icon font's glyph table (set -> name -> code point) as icons.json next to its faces.
# Run from anywhere; needs the packages below installed, node and npm.
set -euo pipefail

ICON_FONT_PACKAGE="@fortawesome/fontawesome-free"
ICON_FONT_VERSION="6.7.2"

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/assets/fonts"
HERE="$ROOT/tools/fonts"
mkdir -p "$OUT/licenses"

need_pkg() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" || {
    echo "missing Debian package $1 (run scripts/install-deps.sh)" >&2; exit 1; }
}

# Debian fonts: package, source file, shipped name.
DEBIAN_FONTS=(
  "fonts-open-sans /usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf OpenSans-Regular.ttf"
  "fonts-open-sans /usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf OpenSans-Bold.ttf"
  "fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf DejaVuSans.ttf"
  "fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf DejaVuSans-Bold.ttf"
  "fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf DejaVuSansMono.ttf"
  "fonts-symbola /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf Symbola.ttf"
  "fonts-noto-color-emoji /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf NotoColorEmoji.ttf"
)
for entry in "${DEBIAN_FONTS[@]}"; do
  read -r pkg src name <<<"$entry"
  need_pkg "$pkg"
  install -m 0644 "$src" "$OUT/$name"
  install -m 0644 "/usr/share/doc/$pkg/copyright" "$OUT/licenses/$pkg.copyright"
done

# Icon font from the npm registry.
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
( cd "$WORK" && npm pack --silent "$ICON_FONT_PACKAGE@$ICON_FONT_VERSION" >/dev/null )
tar -xzf "$WORK"/*.tgz -C "$WORK"
PKG="$WORK/package"
for face in fa-solid-900.ttf fa-regular-400.ttf fa-brands-400.ttf; do
  install -m 0644 "$PKG/webfonts/$face" "$OUT/$face"
done
install -m 0644 "$PKG/LICENSE.txt" "$OUT/licenses/fontawesome-free.LICENSE.txt"
node "$HERE/make_icon_table.js" "$PKG/metadata/icon-families.json" "$ICON_FONT_VERSION" > "$OUT/icons.json"
echo "fonts written to $OUT"
