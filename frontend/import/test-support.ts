// Helpers for the import's tests: a file read the way the panel reads it.
import { newDocument, type VaultDocument } from '../vault/index.ts';
import { ImportFailure, readImportFile, readMapped, reviewItems, slicer, type ColumnMapping, type ImportRead, type ImportReviewItem } from './index.ts';

export const readTime = new Date('2026-03-04T05:06:07.089Z');
export const readStamp = readTime.toISOString();

// Only test files run in a DOM (`@vitest-environment jsdom`) read XML.
export const parseXml = (text: string) => new DOMParser().parseFromString(text, 'application/xml');

const options = { parseXml, pause: async () => {} };

export const bytesOf = (text: string) => new TextEncoder().encode(text);

export function read(input: string | Uint8Array): Promise<ImportRead> {
  return readImportFile(typeof input === 'string' ? bytesOf(input) : input, options);
}

/** The review of a file the format is recognised for. */
export async function review(input: string | Uint8Array, document: VaultDocument = newDocument()): Promise<ImportReviewItem[]> {
  const result = await read(input);
  if (result.step !== 'review') throw new Error('the header was not recognised');
  return reviewItems(result.items, document, readTime, slicer(options.pause));
}

export async function reviewMapped(text: string, mapping: ColumnMapping): Promise<ImportReviewItem[]> {
  const result = await read(text);
  if (result.step !== 'mapping') throw new Error('the header was recognised');
  const mapped = await readMapped(result.table, mapping, options);
  if (mapped.step !== 'review') throw new Error('no review');
  return reviewItems(mapped.items, newDocument(), readTime, slicer(options.pause));
}

/** The code of the failure `run` ends in, and the count it carries. */
export async function failureOf(run: Promise<unknown>): Promise<[string, number | undefined]> {
  try {
    await run;
  } catch (error) {
    if (error instanceof ImportFailure) return [error.code, error.count];
    throw error;
  }
  throw new Error('no failure');
}
