// Copies the "Material Icons Round" icon font and its licence from the npm
// package @fontsource/material-icons-round into app/ui/qml/fonts. The font
// is written as a plain OpenType file: a compressed web font would be
// decompressed again each time the application opens it.
//
//   node copy-icon-font.mjs            copy the files
//   node copy-icon-font.mjs --check    exit 1 when a committed file differs
//   --root DIR                         the repository root (default: ../..)

import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { packageFolder, parseArguments } from './cli.mjs';
import { sfntFromWoff } from './woff.mjs';

const PACKAGE = '@fontsource/material-icons-round';
const FONTS = path.join('app', 'ui', 'qml', 'fonts');
const FILES = [
    { from: path.join('files', 'material-icons-round-latin-400-normal.woff'), to: 'MaterialIconsRound.otf', convert: sfntFromWoff },
    { from: 'LICENSE', to: 'LICENSE-MaterialIconsRound.txt', convert: (bytes) => bytes },
];

const options = parseArguments(process.argv.slice(2), 'node copy-icon-font.mjs [--check] [--root DIR]');
const source = packageFolder(PACKAGE);
let stale = 0;
for (const { from, to, convert } of FILES) {
    const origin = path.join(source, from);
    const target = path.join(options.root, FONTS, to);
    const expected = convert(readFileSync(origin));
    if (!options.check) {
        writeFileSync(target, expected);
        process.stdout.write(`wrote ${target} from ${origin}\n`);
        continue;
    }
    let committed;
    try {
        committed = readFileSync(target);
    } catch (error) {
        process.stderr.write(`${target} cannot be read (${error.code ?? error.message})\n`);
        ++stale;
        continue;
    }
    if (!committed.equals(expected)) {
        process.stderr.write(`${target} differs from ${PACKAGE}/${from.split(path.sep).join('/')}\n`);
        ++stale;
    }
}
if (stale > 0) {
    process.stderr.write('run "node copy-icon-font.mjs" in tools/theme\n');
    process.exit(1);
}
if (options.check) {
    process.stdout.write(`the icon font in ${path.join(options.root, FONTS)} matches ${PACKAGE}\n`);
}
