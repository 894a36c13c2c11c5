// One chosen file to the items the review shows: the format is recognised from
// the content, never from the file's name.
import { readBitwardenJson } from './bitwarden.ts';
import type { ImportItem } from './candidate.ts';
import { parseCsv, readKnownCsv, readMappedCsv, recogniseHeader, guessMapping, type ColumnMapping, type CsvFormat, type CsvTable } from './csv.ts';
import { decodeImportBytes } from './decode.ts';
import { fail } from './failure.ts';
import { readKeePassXml, type XmlParser } from './keepass.ts';
import { importLimits } from './limits.ts';
import { slicer } from './slices.ts';

export type ImportFormat = 'bitwarden-json' | 'keepass-xml' | `csv-${CsvFormat}`;

export type ImportRead =
  | { step: 'review'; format: ImportFormat; items: ImportItem[] }
  /** A CSV whose header is not known: the user says which column holds what. */
  | { step: 'mapping'; table: CsvTable; mapping: ColumnMapping };

export interface ReadOptions {
  parseXml: XmlParser;
  /** Lets the page paint between slices. */
  pause: () => Promise<void>;
  progress?: (done: number, total: number) => void;
}

function looksLikeCsv(text: string): boolean {
  const end = text.search(/\r|\n/);
  const firstLine = end < 0 ? text : text.slice(0, end);
  return /[,;\t]/.test(firstLine);
}

/** Reads an export's bytes; fails with an `ImportFailure` for anything it cannot read whole. */
export async function readImportFile(bytes: Uint8Array, options: ReadOptions): Promise<ImportRead> {
  if (bytes.length > importLimits.bytes) fail('file-too-large');
  const text = decodeImportBytes(bytes);
  const slices = slicer(options.pause, options.progress);
  const start = text.trimStart()[0];
  if (start === '{' || start === '[') return { step: 'review', format: 'bitwarden-json', items: await readBitwardenJson(text, slices) };
  if (start === '<') return { step: 'review', format: 'keepass-xml', items: await readKeePassXml(text, options.parseXml, slices) };
  if (!looksLikeCsv(text)) fail('unknown-format');
  const table = await parseCsv(text, options.pause);
  const known = recogniseHeader(table.header);
  if (known === undefined) return { step: 'mapping', table, mapping: guessMapping(table.header) };
  return { step: 'review', format: `csv-${known.format}`, items: await readKnownCsv(table, known, slices) };
}

/** The items of a CSV read through the mapping the user confirmed. */
export async function readMapped(table: CsvTable, mapping: ColumnMapping, options: Omit<ReadOptions, 'parseXml'>): Promise<ImportRead> {
  const items = await readMappedCsv(table, mapping, slicer(options.pause, options.progress));
  return { step: 'review', format: 'csv-mapped', items };
}
