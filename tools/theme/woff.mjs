// WOFF 1.0 to a plain TrueType/OpenType file. A WOFF file holds the font's
// own tables, each compressed with zlib when that made it smaller; the font
// file is those tables behind the usual offset table and table directory.

import { inflateSync } from 'node:zlib';

const WOFF_HEADER_SIZE = 44;
const WOFF_ENTRY_SIZE = 20;
const SFNT_HEADER_SIZE = 12;
const SFNT_ENTRY_SIZE = 16;

const padded = (length) => (length + 3) & ~3;

function woffTables(woff) {
    if (woff.toString('latin1', 0, 4) !== 'wOFF') {
        throw new Error('not a WOFF 1.0 file');
    }
    const count = woff.readUInt16BE(12);
    const tables = [];
    for (let i = 0; i < count; ++i) {
        const entry = WOFF_HEADER_SIZE + i * WOFF_ENTRY_SIZE;
        const offset = woff.readUInt32BE(entry + 4);
        const stored = woff.readUInt32BE(entry + 8);
        const length = woff.readUInt32BE(entry + 12);
        const bytes = woff.subarray(offset, offset + stored);
        const data = stored < length ? inflateSync(bytes) : bytes;
        if (data.length !== length) {
            throw new Error(`table ${woff.toString('latin1', entry, entry + 4)} has the wrong length`);
        }
        tables.push({ tag: woff.subarray(entry, entry + 4), checksum: woff.readUInt32BE(entry + 16), data });
    }
    return { flavor: woff.readUInt32BE(4), tables };
}

export function sfntFromWoff(woff) {
    const { flavor, tables } = woffTables(woff);
    const power = 2 ** Math.floor(Math.log2(tables.length));
    let offset = SFNT_HEADER_SIZE + tables.length * SFNT_ENTRY_SIZE;
    const size = tables.reduce((total, table) => total + padded(table.data.length), offset);
    const font = Buffer.alloc(size);
    font.writeUInt32BE(flavor, 0);
    font.writeUInt16BE(tables.length, 4);
    font.writeUInt16BE(power * 16, 6);
    font.writeUInt16BE(Math.log2(power), 8);
    font.writeUInt16BE(tables.length * 16 - power * 16, 10);
    tables.forEach((table, i) => {
        const entry = SFNT_HEADER_SIZE + i * SFNT_ENTRY_SIZE;
        table.tag.copy(font, entry);
        font.writeUInt32BE(table.checksum, entry + 4);
        font.writeUInt32BE(offset, entry + 8);
        font.writeUInt32BE(table.data.length, entry + 12);
        table.data.copy(font, offset);
        offset += padded(table.data.length);
    });
    return font;
}
