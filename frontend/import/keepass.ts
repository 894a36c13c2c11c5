// KeePass 2 XML, as KeePassXC and KeePass write it with "export to XML". The
// platform's DOMParser reads it; a document type is refused before parsing,
// since only a DTD can declare the entities of an expansion bomb.
import { emptyCandidate, isoTime, type ImportCandidate, type ImportItem } from './candidate.ts';
import { fail } from './failure.ts';
import { itemTitle } from './messages.ts';
import type { Slicer } from './slices.ts';

export type XmlParser = (text: string) => Document;

/** The entry strings that map onto the vault's own members. */
export const keepassStrings = Object.freeze({
  title: 'Title',
  username: 'UserName',
  password: 'Password',
  website: 'URL',
  notes: 'Notes',
  totp: 'otp',
});

const standard = new Set<string>(Object.values(keepassStrings));

// KeePass's own times are seconds since 0001-01-01 as base64 when it writes its database format inside XML.
const secondsBefore1970 = 62_135_596_800;

function timeOf(text: string | undefined): string | undefined {
  if (text === undefined || text === '') return undefined;
  if (/^\d{4}-\d\d-\d\dT/.test(text)) return isoTime(text);
  try {
    const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    if (bytes.length !== 8) return undefined;
    const seconds = Number(new DataView(bytes.buffer).getBigInt64(0, true)) - secondsBefore1970;
    return isoTime(seconds * 1000);
  } catch {
    return undefined;
  }
}

/** The element children of `parent` named `name`. */
function children(parent: Element, name: string): Element[] {
  const found: Element[] = [];
  for (const child of parent.children) if (child.localName === name) found.push(child);
  return found;
}

const childText = (parent: Element, name: string): string | undefined => children(parent, name)[0]?.textContent ?? undefined;

interface EntryStrings {
  values: Map<string, string>;
  hidden: Set<string>;
}

function stringsOf(entry: Element): EntryStrings {
  const values = new Map<string, string>();
  const hidden = new Set<string>();
  for (const string of children(entry, 'String')) {
    const key = childText(string, 'Key');
    const value = children(string, 'Value')[0];
    if (key === undefined || values.has(key)) continue;
    values.set(key, value?.textContent ?? '');
    if (value?.getAttribute('ProtectInMemory') === 'True' || value?.getAttribute('Protected') === 'True') hidden.add(key);
  }
  return { values, hidden };
}

function readHistory(candidate: ImportCandidate, entry: Element): void {
  const history = children(entry, 'History')[0];
  if (!history) return;
  const seen = new Set([candidate.password]);
  const items = [];
  for (const old of children(history, 'Entry')) {
    const password = stringsOf(old).values.get(keepassStrings.password) ?? '';
    const times = children(old, 'Times')[0];
    const at = times ? timeOf(childText(times, 'LastModificationTime')) : undefined;
    // A history snapshot is the whole entry; only a password that changed is history here.
    if (password === '' || at === undefined || seen.has(password)) continue;
    seen.add(password);
    items.push({ password, at });
  }
  items.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));
  candidate.passwordHistory = items;
}

function readEntry(entry: Element, path: string, inBin: boolean, position: number): ImportItem {
  const { values, hidden } = stringsOf(entry);
  const title = values.get(keepassStrings.title) || itemTitle(position);
  const candidate = emptyCandidate(title);
  candidate.username = values.get(keepassStrings.username) ?? '';
  candidate.password = values.get(keepassStrings.password) ?? '';
  candidate.notes = values.get(keepassStrings.notes) ?? '';
  candidate.totp = values.get(keepassStrings.totp) ?? '';
  const website = values.get(keepassStrings.website) ?? '';
  if (website) candidate.websites.push(website);
  for (const [name, value] of values) {
    if (standard.has(name)) continue;
    candidate.customFields.push({ name, value, type: hidden.has(name) ? 'hidden' : 'text' });
  }
  if (path) candidate.tags.push(path);
  for (const tag of (childText(entry, 'Tags') ?? '').split(/[;,]/)) {
    const trimmed = tag.trim();
    if (trimmed && !candidate.tags.includes(trimmed)) candidate.tags.push(trimmed);
  }
  if (children(entry, 'Binary').length > 0) candidate.notCarried.push('attachments');
  const times = children(entry, 'Times')[0];
  if (times) {
    const created = timeOf(childText(times, 'CreationTime'));
    const updated = timeOf(childText(times, 'LastModificationTime'));
    if (created) candidate.created = created;
    if (updated) candidate.updated = updated;
  }
  readHistory(candidate, entry);
  candidate.deleted = inBin;
  return { title, candidate };
}

interface Found {
  entry: Element;
  path: string;
  inBin: boolean;
}

/** Every entry below `group`, depth first in document order, with its group path below the root. */
function collect(group: Element, path: string, inBin: boolean, bin: string | undefined, found: Found[]): void {
  for (const child of group.children) {
    if (child.localName === 'Entry') found.push({ entry: child, path, inBin });
    else if (child.localName === 'Group') {
      const isBin = bin !== undefined && childText(child, 'UUID') === bin;
      const name = childText(child, 'Name') ?? '';
      // The bin's own name is no tag: what is in it goes to Trash.
      const below = isBin || inBin ? path : path ? `${path}/${name}` : name;
      collect(child, below, inBin || isBin, bin, found);
    }
  }
}

const noBin = 'AAAAAAAAAAAAAAAAAAAAAA==';

/** The entries of a KeePass 2 XML export, in document order. */
export function readKeePassXml(text: string, parse: XmlParser, slicer: Slicer): Promise<ImportItem[]> {
  if (/<!DOCTYPE|<!ENTITY/i.test(text)) fail('xml-doctype');
  const document = parse(text);
  if (document.getElementsByTagName('parsererror').length > 0) fail('xml-invalid');
  if (document.doctype !== null) fail('xml-doctype');
  const file = document.documentElement;
  const root = file.localName === 'KeePassFile' ? children(file, 'Root')[0] : undefined;
  const top = root ? children(root, 'Group')[0] : undefined;
  if (!top) fail('not-keepass');
  const meta = children(file, 'Meta')[0];
  const binId = meta ? childText(meta, 'RecycleBinUUID') : undefined;
  const bin = binId && binId !== noBin && childText(meta!, 'RecycleBinEnabled') !== 'False' ? binId : undefined;
  const found: Found[] = [];
  // Entries straight in the root group have no tag.
  collect(top, '', false, bin, found);
  slicer.checkCount(found.length);
  return slicer.map(found, ({ entry, path, inBin }, i) => readEntry(entry, path, inBin, i + 1));
}
