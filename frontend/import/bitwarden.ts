// Reads an unencrypted Bitwarden JSON export into review items. Only plain
// logins with web addresses come over; anything the vault cannot hold keeps
// its item in the source manager rather than being dropped silently.
import { newDocument, validateDocument, VaultValidationError, type VaultDocument, type VaultEntry } from '../vault/index.ts';
import { additionalWebsitesHeading, importMessages as m, itemTitle } from './messages.ts';
import type { ImportReviewItem } from './review.ts';
import { exceedsUtf8Bytes } from './utf8.ts';

export const importLimits = Object.freeze({
  /** File size in UTF-8 bytes (2 MiB). */
  bytes: 2_097_152,
  items: 500,
  websitesPerItem: 20,
});

const webScheme = /^https?:\/\//i;

type Member = Record<string, unknown>;

function isObject(value: unknown): value is Member {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * The key under which two entries count as possible duplicates. Lower-casing
 * is the locale-independent one, so the same file gives the same review on
 * every system.
 */
export function duplicateKey(entry: Pick<VaultEntry, 'title' | 'username' | 'website'>): string {
  return JSON.stringify([entry.title.trim().toLowerCase(), entry.username, entry.website.toLowerCase()]);
}

function readJson(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch (error) {
    // The reader's own wording, as a plain failure like every other, except
    // where it quotes the file: an export holds plaintext passwords.
    const message = error instanceof Error ? error.message : String(error);
    throw new Error(/["']/.test(message) ? m.notJson : message);
  }
}

function exportItems(value: unknown): unknown[] {
  if (!isObject(value) || value.encrypted === true) throw new Error(m.notAnExport);
  const items = value.items;
  if (!Array.isArray(items) || items.length === 0 || items.length > importLimits.items) throw new Error(m.notAnExport);
  return items;
}

const isEmptyText = (value: unknown) => value === undefined || value === null || value === '';

// Anything other than an empty list carries data the vault cannot hold.
const isEmptyList = (value: unknown) => value === undefined || value === null || (Array.isArray(value) && value.length === 0);

/** The item's web addresses, or undefined when one of them cannot be taken over. */
function websitesOf(uris: unknown): string[] | undefined {
  if (uris === undefined || uris === null) return [];
  if (!Array.isArray(uris) || uris.length > importLimits.websitesPerItem) return undefined;
  const websites: string[] = [];
  for (const element of uris) {
    const uri = isObject(element) ? element.uri : undefined;
    if (typeof uri !== 'string' || !webScheme.test(uri)) return undefined;
    websites.push(uri);
  }
  return websites;
}

function notesWith(notes: string, websites: readonly string[]): string {
  if (websites.length < 2) return notes;
  return `${notes}\n\n${additionalWebsitesHeading}\n${websites.slice(1).join('\n')}`;
}

/** The new login of an item, or the reason the item is refused. */
function readItem(item: unknown, title: string, at: string): VaultEntry | string {
  if (!isObject(item) || item.type !== 1 || !isObject(item.login)) return m.notLogin;
  const login = item.login;
  if (
    !isEmptyText(login.totp) ||
    !isEmptyList(item.fields) ||
    !isEmptyList(item.attachments) ||
    !isEmptyList(item.passwordHistory) ||
    !isEmptyList(login.fido2Credentials)
  ) {
    return m.unsupportedContent;
  }
  const notes = item.notes ?? '';
  if (typeof notes !== 'string') return m.unsupportedNotes;
  const websites = websitesOf(login.uris);
  if (websites === undefined) return m.unsupportedWebsite;
  const candidate = {
    id: crypto.randomUUID(),
    title,
    kind: 'login',
    username: login.username ?? '',
    password: login.password ?? '',
    website: websites[0] ?? '',
    notes: notesWith(notes, websites),
    favorite: Boolean(item.favorite),
    deleted: false,
    created: at,
    updated: at,
  };
  try {
    // Checked alone in the oldest document shape, which holds exactly these members.
    const [entry] = validateDocument({ ...newDocument(), entries: [candidate] }).entries;
    return entry!;
  } catch (error) {
    if (error instanceof VaultValidationError) return error.message;
    throw error;
  }
}

/**
 * Parses an export read at `readTime` into one review item per source item,
 * with possible duplicates of `document`'s entries (in Trash and the Archive
 * too) and of earlier items left unselected. Fails as a whole for a file that
 * is too large, not JSON, or not an unencrypted export of 1–500 items.
 */
export function parseImportFile(text: string, document: VaultDocument, readTime: Date): ImportReviewItem[] {
  if (exceedsUtf8Bytes(text, importLimits.bytes)) throw new Error(m.fileTooLarge);
  const items = exportItems(readJson(text));
  const known = new Set(document.entries.map(duplicateKey));
  // One time for the whole file.
  const at = readTime.toISOString();
  return items.map((item, index): ImportReviewItem => {
    const title = isObject(item) && typeof item.name === 'string' ? item.name : itemTitle(index + 1);
    const result = readItem(item, title, at);
    if (typeof result === 'string') return { title, error: result, duplicate: false, selected: false };
    const key = duplicateKey(result);
    const duplicate = known.has(key);
    known.add(key);
    return { title, entry: result, duplicate, selected: !duplicate };
  });
}
