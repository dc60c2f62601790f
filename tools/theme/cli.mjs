// Shared command-line handling of the theme tools.

import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

// Reads "--check" and "--root DIR" (the repository root; by default the one
// this folder belongs to). Exits with status 2 on anything else.
export function parseArguments(argv, usage) {
    const options = { check: false, root: path.resolve(here, '..', '..') };
    for (let i = 0; i < argv.length; ++i) {
        const argument = argv[i];
        if (argument === '--check') {
            options.check = true;
        } else if (argument === '--root' && i + 1 < argv.length) {
            options.root = path.resolve(argv[++i]);
        } else {
            process.stderr.write(`unknown argument: ${argument}\nusage: ${usage}\n`);
            process.exit(2);
        }
    }
    return options;
}

// The folder of an installed npm package: the one in the node_modules folder
// that serves this folder's scripts.
export function packageFolder(packageName) {
    const entry = fileURLToPath(import.meta.resolve(packageName));
    const marker = path.join('node_modules', ...packageName.split('/'));
    const at = entry.lastIndexOf(marker + path.sep);
    if (at < 0) {
        throw new Error(`cannot locate the folder of ${packageName} from ${entry}`);
    }
    return entry.slice(0, at + marker.length);
}

export function packageVersion(packageName) {
    return JSON.parse(readFileSync(path.join(packageFolder(packageName), 'package.json'), 'utf8')).version;
}

// A line diff of two texts in the style of "diff -u" without hunk headers:
// unchanged lines start with a space, removed ones with "-", added ones with
// "+". Only changed lines and their immediate neighbours are shown.
export function lineDiff(oldText, newText, oldName, newName) {
    const a = oldText.split('\n');
    const b = newText.split('\n');
    // Longest common subsequence table, filled from the end.
    const lcs = Array.from({ length: a.length + 1 }, () => new Array(b.length + 1).fill(0));
    for (let i = a.length - 1; i >= 0; --i) {
        for (let j = b.length - 1; j >= 0; --j) {
            lcs[i][j] = a[i] === b[j] ? lcs[i + 1][j + 1] + 1 : Math.max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    const lines = [];
    let i = 0;
    let j = 0;
    while (i < a.length || j < b.length) {
        if (i < a.length && j < b.length && a[i] === b[j]) {
            lines.push({ mark: ' ', text: a[i++] });
            ++j;
        } else if (i < a.length && (j === b.length || lcs[i + 1][j] >= lcs[i][j + 1])) {
            lines.push({ mark: '-', text: a[i++] });
        } else {
            lines.push({ mark: '+', text: b[j++] });
        }
    }
    const near = (k) => lines.slice(Math.max(0, k - 1), k + 2).some((line) => line.mark !== ' ');
    const shown = [`--- ${oldName}`, `+++ ${newName}`];
    let skipped = false;
    lines.forEach((line, k) => {
        if (near(k)) {
            shown.push(`${line.mark}${line.text}`);
            skipped = false;
        } else if (!skipped) {
            shown.push('...');
            skipped = true;
        }
    });
    return shown.join('\n') + '\n';
}
