// Copies the "Material Icons Round" icon font and its licence from the npm
// package @fontsource/material-icons-round into app/ui/qml/fonts.
//
//   node copy-icon-font.mjs            copy the files
//   node copy-icon-font.mjs --check    exit 1 when a committed file differs
//   --root DIR                         the repository root (default: ../..)

import { copyFileSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { packageFolder, parseArguments } from './cli.mjs';

const PACKAGE = '@fontsource/material-icons-round';
const FONTS = path.join('app', 'ui', 'qml', 'fonts');
const FILES = [
    { from: path.join('files', 'material-icons-round-latin-400-normal.woff2'), to: 'MaterialIconsRound.woff2' },
    { from: 'LICENSE', to: 'LICENSE-MaterialIconsRound.txt' },
];

const options = parseArguments(process.argv.slice(2), 'node copy-icon-font.mjs [--check] [--root DIR]');
const source = packageFolder(PACKAGE);
let stale = 0;
for (const { from, to } of FILES) {
    const origin = path.join(source, from);
    const target = path.join(options.root, FONTS, to);
    if (!options.check) {
        copyFileSync(origin, target);
        process.stdout.write(`copied ${origin} to ${target}\n`);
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
    if (!committed.equals(readFileSync(origin))) {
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
