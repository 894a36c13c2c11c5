// Reads an unencrypted Bitwarden JSON export: every item type onto the vault's
// kinds. A member of the wrong type rejects its item; the others still come.
import { kindFields, type EntryKind } from '../vault/index.ts';
import { emptyCandidate, isoTime, type CandidateField, type ImportCandidate, type ImportItem } from './candidate.ts';
import { fail } from './failure.ts';
import { itemTitle } from './messages.ts';
import { checkJsonStructure } from './strict-json.ts';
import type { Slicer } from './slices.ts';

type Member = Record<string, unknown>;

const isObject = (value: unknown): value is Member => typeof value === 'object' && value !== null && !Array.isArray(value);

/** Bitwarden's item types. */
const itemKinds: Readonly<Record<number, EntryKind>> = { 1: 'login', 2: 'note', 3: 'card', 4: 'identity', 5: 'ssh' };

/** Bitwarden's custom field types; 3 (linked) points at another member and has no value of its own. */
const fieldTypes = ['text', 'hidden', 'boolean'] as const;

/** Members of a card or identity that the kind has no field for, kept as custom fields under these names. */
export const bitwardenExtraFields = Object.freeze({
  brand: 'Brand',
  title: 'Title',
  middleName: 'Middle name',
  username: 'Username',
  ssn: 'Social security number',
  licenseNumber: 'License number',
});

class BadMember extends Error {}

/** Text members: absent or null is empty; anything but a string rejects the item. */
function text(value: unknown): string {
  if (value === undefined || value === null) return '';
  if (typeof value !== 'string') throw new BadMember();
  return value;
}

function list(value: unknown): unknown[] {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) throw new BadMember();
  return value;
}

function object(value: unknown): Member {
  if (value === undefined || value === null) return {};
  if (!isObject(value)) throw new BadMember();
  return value;
}

function flag(value: unknown): boolean {
  if (value === undefined || value === null) return false;
  // Older exports wrote 0 and 1.
  if (value === 0 || value === 1) return value === 1;
  if (typeof value !== 'boolean') throw new BadMember();
  return value;
}

/** The table-kind field whose label a custom field carries, so an export of ours comes back whole. */
function fieldByLabel(kind: EntryKind, name: string): string | undefined {
  return kindFields(kind).find((field) => field.label === name)?.key;
}

function readFields(candidate: ImportCandidate, fields: unknown): void {
  for (const field of list(fields)) {
    const member = object(field);
    if (member.type === 3) {
      if (!candidate.notCarried.includes('linked-field')) candidate.notCarried.push('linked-field');
      continue;
    }
    const type = typeof member.type === 'number' ? fieldTypes[member.type] : undefined;
    if (type === undefined) throw new BadMember();
    const name = text(member.name);
    const value = text(member.value);
    const key = fieldByLabel(candidate.kind, name);
    if (key !== undefined && candidate.fields[key] === '') candidate.fields[key] = value;
    else candidate.customFields.push({ name, value, type });
  }
}

function extra(candidate: ImportCandidate, name: string, value: string, type: CandidateField['type'] = 'text'): void {
  if (value !== '') candidate.customFields.push({ name, value, type });
}

function readKind(candidate: ImportCandidate, item: Member): void {
  const f = candidate.fields;
  switch (candidate.kind) {
    case 'login': {
      const login = object(item.login);
      candidate.username = text(login.username);
      candidate.password = text(login.password);
      candidate.totp = text(login.totp);
      for (const uri of list(login.uris)) {
        const address = text(object(uri).uri);
        if (address !== '') candidate.websites.push(address);
      }
      if (list(login.fido2Credentials).length > 0) candidate.notCarried.push('passkey');
      break;
    }
    case 'card': {
      const card = object(item.card);
      f.holder = text(card.cardholderName);
      f.number = text(card.number);
      const month = text(card.expMonth);
      const year = text(card.expYear);
      f.expiry = month && year ? `${month.padStart(2, '0')}/${year}` : month || year;
      f.code = text(card.code);
      f.pin = '';
      extra(candidate, bitwardenExtraFields.brand, text(card.brand));
      break;
    }
    case 'identity': {
      const id = object(item.identity);
      f.firstName = text(id.firstName);
      f.lastName = text(id.lastName);
      f.email = text(id.email);
      f.phone = text(id.phone);
      f.company = text(id.company);
      f.address = [text(id.address1), text(id.address2), text(id.address3)].filter(Boolean).join('\n');
      f.city = text(id.city);
      f.region = text(id.state);
      f.postalCode = text(id.postalCode);
      f.country = text(id.country);
      f.document = text(id.passportNumber);
      extra(candidate, bitwardenExtraFields.title, text(id.title));
      extra(candidate, bitwardenExtraFields.middleName, text(id.middleName));
      extra(candidate, bitwardenExtraFields.username, text(id.username));
      extra(candidate, bitwardenExtraFields.ssn, text(id.ssn), 'hidden');
      extra(candidate, bitwardenExtraFields.licenseNumber, text(id.licenseNumber), 'hidden');
      break;
    }
    case 'ssh': {
      const key = object(item.sshKey);
      f.publicKey = text(key.publicKey);
      f.privateKey = text(key.privateKey);
      f.passphrase = '';
      f.fingerprint = text(key.keyFingerprint);
      break;
    }
    default:
      break;
  }
}

function readHistory(candidate: ImportCandidate, history: unknown): void {
  const items = list(history).map((element) => {
    const member = object(element);
    const at = isoTime(member.lastUsedDate);
    if (at === undefined) throw new BadMember();
    return { password: text(member.password), at };
  });
  // Newest first, as the vault keeps it.
  items.sort((a, b) => (a.at < b.at ? 1 : a.at > b.at ? -1 : 0));
  candidate.passwordHistory = items;
}

function readItem(item: unknown, position: number, folders: ReadonlyMap<string, string>): ImportItem {
  const title = isObject(item) && typeof item.name === 'string' ? item.name : itemTitle(position);
  if (!isObject(item)) return { title, error: { code: 'not-an-item' } };
  const kind = typeof item.type === 'number' ? itemKinds[item.type] : undefined;
  if (kind === undefined) return { title, error: { code: 'not-an-item' } };
  try {
    const candidate = emptyCandidate(title, kind);
    readKind(candidate, item);
    candidate.notes = text(item.notes);
    candidate.favorite = flag(item.favorite);
    readFields(candidate, item.fields);
    if (kind === 'login') readHistory(candidate, item.passwordHistory);
    if (list(item.attachments).length > 0) candidate.notCarried.push('attachments');
    const folder = typeof item.folderId === 'string' ? folders.get(item.folderId) : undefined;
    if (folder) candidate.tags.push(folder);
    const created = isoTime(item.creationDate);
    const updated = isoTime(item.revisionDate);
    if (created) candidate.created = created;
    if (updated) candidate.updated = updated;
    candidate.deleted = item.deletedDate !== undefined && item.deletedDate !== null;
    return { title, candidate };
  } catch (error) {
    if (error instanceof BadMember) return { title, error: { code: 'bad-member' } };
    throw error;
  }
}

function folderNames(folders: unknown): Map<string, string> {
  const names = new Map<string, string>();
  if (!Array.isArray(folders)) return names;
  for (const folder of folders) {
    if (isObject(folder) && typeof folder.id === 'string' && typeof folder.name === 'string') names.set(folder.id, folder.name);
  }
  return names;
}

/** Whether a parsed JSON value is an export that Bitwarden encrypted. */
function isEncrypted(value: Member): boolean {
  return value.encrypted === true || value.passwordProtected === true || 'encKeyValidation_DO_NOT_EDIT' in value;
}

/** The items of a Bitwarden JSON export, in source order. */
export async function readBitwardenJson(text: string, slicer: Slicer): Promise<ImportItem[]> {
  await checkJsonStructure(text, slicer.pause);
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    // The engine's message quotes the file.
    fail('not-json');
  }
  if (!isObject(value)) fail('not-an-export');
  if (isEncrypted(value)) fail('encrypted');
  const items = value.items;
  if (!Array.isArray(items)) fail('not-an-export');
  slicer.checkCount(items.length);
  const folders = folderNames(value.folders);
  return slicer.map(items, (item, index) => readItem(item, index + 1, folders));
}

