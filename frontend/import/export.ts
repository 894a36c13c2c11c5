// The vault written in formats other managers read. Each writer takes the
// entries as the vault holds them; what a format has no place for is folded
// into what it has (extra websites stay in the notes, fields become strings).
import Papa from 'papaparse';
import { kindFields, type CustomField, type VaultEntry } from '../vault/index.ts';
import { bitwardenExtraFields } from './bitwarden.ts';
import { keepassStrings } from './keepass.ts';
import { additionalWebsitesHeading } from './messages.ts';

export type ExportFormat = 'bitwarden-json' | 'keepass-xml' | 'csv';

export const exportFormats: readonly ExportFormat[] = Object.freeze(['bitwarden-json', 'keepass-xml', 'csv']);

/** `ruvo-passwords-export-YYYY-MM-DD.ext`, dated in UTC. */
export function exportFileName(format: ExportFormat, time: Date): string {
  const extension = format === 'bitwarden-json' ? 'json' : format === 'keepass-xml' ? 'xml' : 'csv';
  return `ruvo-passwords-export-${time.toISOString().slice(0, 10)}.${extension}`;
}

/** The notes without the extra websites the import folded into them, and those websites. */
function splitWebsites(notes: string): [string, string[]] {
  const marker = notes === '' ? -1 : notes.startsWith(`${additionalWebsitesHeading}\n`) ? 0 : notes.lastIndexOf(`\n\n${additionalWebsitesHeading}\n`);
  if (marker < 0) return [notes, []];
  const list = notes.slice(marker).replace(/^\n\n/, '').split('\n').slice(1);
  if (list.length === 0 || list.some((line) => line.trim() === '' || /\s/.test(line))) return [notes, []];
  return [notes.slice(0, marker), list];
}

const fieldLabel = (entry: VaultEntry, key: string) => kindFields(entry.kind).find((field) => field.key === key)?.label ?? key;

// Bitwarden
const bitwardenTypes = { login: 1, note: 2, card: 3, identity: 4, ssh: 5 } as const;
const bitwardenFieldTypes = { text: 0, hidden: 1, boolean: 2 } as const;

function takeField(fields: CustomField[], name: string): string | null {
  const at = fields.findIndex((field) => field.name === name);
  if (at < 0) return null;
  return fields.splice(at, 1)[0]!.value;
}

const orNull = (value: string | undefined) => (value === undefined || value === '' ? null : value);

function bitwardenItem(entry: VaultEntry, folders: Map<string, string>): Record<string, unknown> {
  const fields = [...(entry.customFields ?? [])];
  const f = entry.fields ?? {};
  const [notes, websites] = splitWebsites(entry.notes);
  const item: Record<string, unknown> = {
    passwordHistory: entry.passwordHistory?.length ? entry.passwordHistory.map((old) => ({ lastUsedDate: old.at, password: old.password })) : null,
    revisionDate: entry.updated,
    creationDate: entry.created,
    deletedDate: entry.deleted ? entry.updated : null,
    id: entry.id,
    organizationId: null,
    folderId: entry.tags?.[0] === undefined ? null : folders.get(entry.tags[0])!,
    type: bitwardenTypes[entry.kind],
    reprompt: 0,
    name: entry.title,
    notes: orNull(notes),
    favorite: entry.favorite,
  };
  switch (entry.kind) {
    case 'login':
      item.login = {
        fido2Credentials: [],
        uris: [entry.website, ...websites].filter(Boolean).map((uri) => ({ match: null, uri })),
        username: orNull(entry.username),
        password: orNull(entry.password),
        totp: entry.totp ?? null,
      };
      break;
    case 'note':
      item.notes = orNull(entry.notes);
      item.secureNote = { type: 0 };
      break;
    case 'card': {
      const expiry = /^(\d{1,2})\s*\/\s*(\d{2}|\d{4})$/.exec(f.expiry ?? '');
      if (!expiry && f.expiry) fields.push({ name: fieldLabel(entry, 'expiry'), value: f.expiry, type: 'text' });
      if (f.pin) fields.push({ name: fieldLabel(entry, 'pin'), value: f.pin, type: 'hidden' });
      item.card = {
        cardholderName: orNull(f.holder),
        brand: takeField(fields, bitwardenExtraFields.brand),
        number: orNull(f.number),
        expMonth: expiry ? expiry[1]! : null,
        expYear: expiry ? expiry[2]! : null,
        code: orNull(f.code),
      };
      break;
    }
    case 'identity': {
      const lines = (f.address ?? '').split('\n');
      item.identity = {
        title: takeField(fields, bitwardenExtraFields.title),
        firstName: orNull(f.firstName),
        middleName: takeField(fields, bitwardenExtraFields.middleName),
        lastName: orNull(f.lastName),
        address1: orNull(lines[0]),
        address2: orNull(lines[1]),
        address3: orNull(lines.slice(2).join(', ')),
        city: orNull(f.city),
        state: orNull(f.region),
        postalCode: orNull(f.postalCode),
        country: orNull(f.country),
        company: orNull(f.company),
        email: orNull(f.email),
        phone: orNull(f.phone),
        ssn: takeField(fields, bitwardenExtraFields.ssn),
        username: takeField(fields, bitwardenExtraFields.username),
        passportNumber: orNull(f.document),
        licenseNumber: takeField(fields, bitwardenExtraFields.licenseNumber),
      };
      break;
    }
    case 'ssh':
      if (f.passphrase) fields.push({ name: fieldLabel(entry, 'passphrase'), value: f.passphrase, type: 'hidden' });
      item.sshKey = { privateKey: orNull(f.privateKey), publicKey: orNull(f.publicKey), keyFingerprint: orNull(f.fingerprint) };
      break;
  }
  if (fields.length > 0) item.fields = fields.map((field) => ({ name: field.name, value: field.value, type: bitwardenFieldTypes[field.type], linkedId: null }));
  item.collectionIds = null;
  return item;
}

/** An unencrypted Bitwarden JSON export: each entry's first tag is its folder (Bitwarden has one per item). */
export function writeBitwardenJson(entries: readonly VaultEntry[]): string {
  const folders = new Map<string, string>();
  for (const entry of entries) {
    const tag = entry.tags?.[0];
    if (tag !== undefined && !folders.has(tag)) folders.set(tag, crypto.randomUUID());
  }
  const items = entries.map((entry) => bitwardenItem(entry, folders));
  return JSON.stringify({ encrypted: false, folders: [...folders].map(([name, id]) => ({ id, name })), items }, null, 2);
}

// KeePass 2 XML
const xmlEscapes: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
const xml = (text: string) =>
  // Characters XML 1.0 cannot hold at all are dropped rather than making the file unreadable.
  text.replace(/[^\t\n\r\u0020-\ud7ff\ue000-\ufffd\u{10000}-\u{10ffff}]/gu, '').replace(/[&<>"]/g, (c) => xmlEscapes[c]!);

function uuidBase64(id: string): string {
  const hex = id.replace(/-/g, '');
  const bytes = Array.from({ length: 16 }, (_, i) => parseInt(hex.slice(i * 2, i * 2 + 2), 16) || 0);
  return btoa(String.fromCharCode(...bytes));
}

const randomId = () => uuidBase64(crypto.randomUUID());

const time = (iso: string) => `${iso.slice(0, 19)}Z`;

function stringXml(key: string, value: string, hidden: boolean): string {
  return `<String><Key>${xml(key)}</Key><Value${hidden ? ' ProtectInMemory="True"' : ''}>${xml(value)}</Value></String>`;
}

function timesXml(created: string, updated: string): string {
  return `<Times><CreationTime>${time(created)}</CreationTime><LastModificationTime>${time(updated)}</LastModificationTime><LastAccessTime>${time(updated)}</LastAccessTime><Expires>False</Expires><UsageCount>0</UsageCount></Times>`;
}

function entryXml(entry: VaultEntry): string {
  const s = keepassStrings;
  const strings = [
    stringXml(s.title, entry.title, false),
    stringXml(s.username, entry.username, false),
    stringXml(s.password, entry.password, true),
    stringXml(s.website, entry.website, false),
    stringXml(s.notes, entry.notes, false),
  ];
  if (entry.totp) strings.push(stringXml(s.totp, entry.totp, true));
  for (const field of kindFields(entry.kind)) {
    const value = entry.fields?.[field.key] ?? '';
    if (value !== '') strings.push(stringXml(field.label, value, field.secret === true));
  }
  // KeePass keys its strings by name: a repeated name takes a number.
  const taken = new Set<string>([...Object.values(s), ...kindFields(entry.kind).map((field) => field.label)]);
  for (const field of entry.customFields ?? []) {
    let name = field.name;
    for (let n = 2; taken.has(name); n++) name = `${field.name} (${n})`;
    taken.add(name);
    strings.push(stringXml(name, field.value, field.type === 'hidden'));
  }
  const uuid = uuidBase64(entry.id);
  // KeePass keeps the oldest snapshot first.
  const history = [...(entry.passwordHistory ?? [])]
    .reverse()
    .map((old) => `<Entry><UUID>${uuid}</UUID>${timesXml(entry.created, old.at)}${stringXml(s.title, entry.title, false)}${stringXml(s.password, old.password, true)}</Entry>`)
    .join('');
  const tags = entry.tags?.length ? `<Tags>${xml(entry.tags.join(';'))}</Tags>` : '';
  return `<Entry><UUID>${uuid}</UUID>${tags}${timesXml(entry.created, entry.updated)}${strings.join('')}${history ? `<History>${history}</History>` : ''}</Entry>`;
}

interface GroupNode {
  entries: string[];
  groups: Map<string, GroupNode>;
}

const newGroup = (): GroupNode => ({ entries: [], groups: new Map() });

function groupXml(name: string, node: GroupNode, uuid = randomId()): string {
  const groups = [...node.groups].map(([child, sub]) => groupXml(child, sub)).join('');
  return `<Group><UUID>${uuid}</UUID><Name>${xml(name)}</Name>${node.entries.join('')}${groups}</Group>`;
}

/** KeePass 2 XML: the first tag is the entry's group path, every tag is in its tags, Trash is the recycle bin. */
export function writeKeePassXml(entries: readonly VaultEntry[]): string {
  const root = newGroup();
  const bin = newGroup();
  for (const entry of entries) {
    if (entry.deleted) {
      bin.entries.push(entryXml(entry));
      continue;
    }
    let node = root;
    for (const part of (entry.tags?.[0] ?? '').split('/').filter(Boolean)) {
      let next = node.groups.get(part);
      if (!next) node.groups.set(part, (next = newGroup()));
      node = next;
    }
    node.entries.push(entryXml(entry));
  }
  const binId = randomId();
  const binXml = bin.entries.length > 0 ? groupXml('Recycle Bin', bin, binId) : '';
  const top = groupXml('Root', root).replace(/<\/Group>$/, `${binXml}</Group>`);
  const meta = `<Meta><Generator>Ruvo Passwords</Generator><DatabaseName>Ruvo Passwords</DatabaseName><RecycleBinEnabled>True</RecycleBinEnabled><RecycleBinUUID>${bin.entries.length > 0 ? binId : 'AAAAAAAAAAAAAAAAAAAAAA=='}</RecycleBinUUID></Meta>`;
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<KeePassFile>${meta}<Root>${top}</Root></KeePassFile>\n`;
}

// CSV
export const csvHeader = Object.freeze(['name', 'url', 'username', 'password', 'notes', 'totp', 'tags']);

/** Notes with what a CSV row has no column for: a kind's fields and the custom fields, one "name: value" line each. */
function csvNotes(entry: VaultEntry): string {
  const lines: string[] = [];
  for (const field of kindFields(entry.kind)) {
    const value = entry.fields?.[field.key] ?? '';
    if (value !== '') lines.push(`${field.label}: ${value}`);
  }
  for (const field of entry.customFields ?? []) lines.push(`${field.name}: ${field.value}`);
  if (lines.length === 0) return entry.notes;
  return entry.notes === '' ? lines.join('\n') : `${entry.notes}\n\n${lines.join('\n')}`;
}

/** `name,url,username,password,notes,totp,tags`, one row per entry outside Trash. */
export function writeCsv(entries: readonly VaultEntry[]): string {
  const rows = entries
    .filter((entry) => !entry.deleted)
    .map((entry) => [entry.title, entry.website, entry.username, entry.password, csvNotes(entry), entry.totp ?? '', (entry.tags ?? []).join(', ')]);
  return `${Papa.unparse({ fields: [...csvHeader], data: rows }, { newline: '\r\n', quotes: true })}\r\n`;
}

export const exportWriters: Readonly<Record<ExportFormat, (entries: readonly VaultEntry[]) => string>> = {
  'bitwarden-json': writeBitwardenJson,
  'keepass-xml': writeKeePassXml,
  csv: writeCsv,
};
