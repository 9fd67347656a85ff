// Turns the icon font's metadata into the glyph table shipped with it:
// {"version", "faces": {set: file}, "sets": {set: {name: code point}}}.
// Alias names are included so that older names keep resolving. Keys are sorted for stable diffs.
'use strict';
const fs = require('fs');

const [metadataPath, version] = process.argv.slice(2);
if (!metadataPath || !version) {
  console.error('usage: make_icon_table.js icon-families.json VERSION');
  process.exit(2);
}
const FACES = { solid: 'fa-solid-900.ttf', regular: 'fa-regular-400.ttf', brands: 'fa-brands-400.ttf' };
const icons = JSON.parse(fs.readFileSync(metadataPath, 'utf8'));
const sets = { solid: {}, regular: {}, brands: {} };

for (const name of Object.keys(icons)) {
  const icon = icons[name];
  const code = parseInt(icon.unicode, 16);
  if (!Number.isInteger(code)) continue;
  const names = [name, ...((icon.aliases && icon.aliases.names) || [])];
  for (const fs of (icon.familyStylesByLicense && icon.familyStylesByLicense.free) || []) {
    if (fs.family !== 'classic' || !(fs.style in sets)) continue;
    for (const n of names) {
      if (!(n in sets[fs.style])) sets[fs.style][n] = code;
    }
  }
}

const sorted = {};
for (const set of Object.keys(sets)) {
  sorted[set] = Object.fromEntries(Object.keys(sets[set]).sort().map((n) => [n, sets[set][n]]));
}
process.stdout.write(JSON.stringify({ version, faces: FACES, sets: sorted }, null, 1) + '\n');
