// CSV exports: recognised by their header row, or read through a column
// mapping the user chooses. Papa Parse does the quoting, embedded line breaks
// and delimiters.
import Papa from 'papaparse';
import { emptyCandidate, isoTime, type ImportCandidate, type ImportItem } from './candidate.ts';
import { fail } from './failure.ts';
import { itemTitle } from './messages.ts';
import type { Slicer } from './slices.ts';

/** What the user can assign a column of an unknown CSV to. */
export const mappableRoles = ['title', 'username', 'password', 'website', 'notes', 'totp', 'tags'] as const;
export type MappableRole = (typeof mappableRoles)[number];

type Role =
  | MappableRole
  | 'folder'
  | 'group'
  | 'favorite'
  | 'created'
  | 'updated'
  | 'itemType'
  | 'bitwardenFields';

/** Column positions by role; a role without a column is absent. */
export type ColumnMapping = Partial<Record<MappableRole, number>>;

export type CsvFormat =
  | 'bitwarden'
  | 'ruvo'
  | 'keepassxc'
  | 'lastpass'
  | 'onepassword'
  | 'safari'
  | 'firefox'
  | 'chromium'
  | 'mapped';

interface Profile {
  readonly format: CsvFormat;
  /** Lower-cased header names by role; every one must be present. */
  readonly columns: Readonly<Partial<Record<Role, string>>>;
}

// Tried in order: the first whose columns all appear wins, so the more specific come first.
const profiles: readonly Profile[] = [
  {
    format: 'bitwarden',
    columns: {
      folder: 'folder', favorite: 'favorite', itemType: 'type', title: 'name', notes: 'notes', bitwardenFields: 'fields',
      website: 'login_uri', username: 'login_username', password: 'login_password', totp: 'login_totp',
    },
  },
  { format: 'ruvo', columns: { title: 'name', website: 'url', username: 'username', password: 'password', notes: 'notes', totp: 'totp', tags: 'tags' } },
  {
    format: 'keepassxc',
    columns: { group: 'group', title: 'title', username: 'username', password: 'password', website: 'url', notes: 'notes' },
  },
  {
    format: 'lastpass',
    columns: { website: 'url', username: 'username', password: 'password', notes: 'extra', title: 'name', folder: 'grouping' },
  },
  {
    format: 'onepassword',
    columns: { title: 'title', website: 'url', username: 'username', password: 'password', totp: 'otpauth', favorite: 'favorite', tags: 'tags' },
  },
  { format: 'safari', columns: { title: 'title', website: 'url', username: 'username', password: 'password', totp: 'otpauth' } },
  {
    format: 'firefox',
    columns: { website: 'url', username: 'username', password: 'password', created: 'timecreated', updated: 'timepasswordchanged' },
  },
  { format: 'chromium', columns: { title: 'name', website: 'url', username: 'username', password: 'password' } },
];

// Columns a profile reads when present but does not need to be recognised.
const optional: Readonly<Partial<Record<CsvFormat, Partial<Record<Role, string>>>>> = {
  keepassxc: { totp: 'totp', created: 'created', updated: 'last modified' },
  lastpass: { totp: 'totp', favorite: 'fav' },
  onepassword: { notes: 'notes' },
  safari: { notes: 'notes' },
  chromium: { notes: 'note' },
};

/** Header names that suggest a role in the mapping step, lower-cased. */
const guesses: Readonly<Record<MappableRole, readonly string[]>> = {
  title: ['title', 'name', 'account', 'site', 'entry'],
  username: ['username', 'user', 'login', 'user name', 'email', 'e-mail', 'login name'],
  password: ['password', 'pass', 'passwd', 'secret', 'pwd'],
  website: ['url', 'website', 'web site', 'address', 'uri', 'link', 'login_uri'],
  notes: ['notes', 'note', 'comments', 'comment', 'extra', 'description'],
  totp: ['totp', 'otp', 'otpauth', 'one-time code', '2fa'],
  tags: ['tags', 'tag', 'folder', 'group', 'category', 'grouping'],
};

/** A CSV file split into its header and rows, every row as long as the header. */
export interface CsvTable {
  header: string[];
  rows: string[][];
}

const rowsPerChunk = 100_000;

/** Splits CSV text into rows, pausing between chunks; refuses unbalanced quotes and ragged rows. */
export function parseCsv(text: string, pause: () => Promise<void>): Promise<CsvTable> {
  return new Promise((resolve, reject) => {
    const rows: string[][] = [];
    let failed = false;
    Papa.parse<string[]>(text, {
      skipEmptyLines: 'greedy',
      delimitersToGuess: [',', ';', '\t'],
      chunkSize: rowsPerChunk,
      chunk(results: Papa.ParseResult<string[]>, parser: Papa.Parser) {
        const quotes = results.errors.find((error) => error.type === 'Quotes');
        if (quotes) {
          failed = true;
          parser.abort();
          // Rows count from 1, the header included.
          reject(failureOf('csv-quotes', rows.length + (quotes.row ?? 0) + 1));
          return;
        }
        for (const row of results.data) rows.push(row);
        parser.pause();
        void pause().then(() => parser.resume());
      },
      complete() {
        if (failed) return;
        const [header, ...body] = rows;
        if (!header || header.length < 2 || header.every((name) => name.trim() === '')) return reject(failureOf('csv-no-header'));
        const ragged = body.findIndex((row) => row.length !== header.length);
        if (ragged >= 0) return reject(failureOf('csv-columns', ragged + 2));
        if (body.length === 0) return reject(failureOf('no-items'));
        resolve({ header, rows: body });
      },
    });
  });
}

function failureOf(...args: Parameters<typeof fail>): unknown {
  try {
    fail(...args);
  } catch (error) {
    return error;
  }
}

const normalised = (name: string) => name.trim().toLowerCase();

type Positions = Partial<Record<Role, number>>;

/** The known export this header comes from, with the column of each role; undefined for an unknown header. */
export function recogniseHeader(header: readonly string[]): { format: CsvFormat; positions: Positions } | undefined {
  const names = header.map(normalised);
  for (const profile of profiles) {
    const positions: Positions = {};
    let complete = true;
    for (const [role, name] of Object.entries(profile.columns) as [Role, string][]) {
      const at = names.indexOf(name);
      if (at < 0) {
        complete = false;
        break;
      }
      positions[role] = at;
    }
    if (!complete) continue;
    for (const [role, name] of Object.entries(optional[profile.format] ?? {}) as [Role, string][]) {
      const at = names.indexOf(name);
      if (at >= 0 && positions[role] === undefined) positions[role] = at;
    }
    return { format: profile.format, positions };
  }
  return undefined;
}

/** The mapping step's starting choice: each role on the first column whose name suggests it. */
export function guessMapping(header: readonly string[]): ColumnMapping {
  const names = header.map(normalised);
  const mapping: ColumnMapping = {};
  const taken = new Set<number>();
  for (const role of mappableRoles) {
    const at = names.findIndex((name, i) => !taken.has(i) && guesses[role].includes(name));
    if (at >= 0) {
      mapping[role] = at;
      taken.add(at);
    }
  }
  return mapping;
}

const keepassBin = 'Recycle Bin';

const truthy = (value: string) => ['1', 'true', 'yes', 'y'].includes(normalised(value));

/** Bitwarden's `fields` column: one "name: value" per line. */
function bitwardenFields(candidate: ImportCandidate, value: string): void {
  for (const line of value.split(/\r?\n/)) {
    if (line.trim() === '') continue;
    const colon = line.indexOf(': ');
    const [name, fieldValue] = colon < 0 ? [line, ''] : [line.slice(0, colon), line.slice(colon + 2)];
    candidate.customFields.push({ name, value: fieldValue, type: 'text' });
  }
}

const tagList = (value: string) =>
  value
    .split(/[,;]/)
    .map((tag) => tag.trim())
    .filter(Boolean);

/** A title for a row without one: the website's host, else the username. */
function fallbackTitle(candidate: ImportCandidate, position: number): string {
  const website = candidate.websites[0];
  if (website) {
    try {
      const host = new URL(website).hostname;
      if (host) return host;
    } catch {
      // Not an address: fall through.
    }
  }
  return candidate.username || itemTitle(position);
}

function readRow(row: readonly string[], positions: Positions, format: CsvFormat, position: number): ImportItem {
  const cell = (role: Role) => {
    const at = positions[role];
    return at === undefined ? '' : (row[at] ?? '');
  };
  const candidate = emptyCandidate(cell('title'));
  candidate.username = cell('username');
  candidate.password = cell('password');
  candidate.notes = cell('notes');
  candidate.totp = cell('totp');
  const website = cell('website');
  // LastPass writes a secure note as a row whose address is this marker.
  if (format === 'lastpass' && website === 'http://sn') candidate.kind = 'note';
  else if (format === 'bitwarden' && cell('itemType') === 'note') candidate.kind = 'note';
  else if (website !== '') candidate.websites.push(...(format === 'bitwarden' ? website.split(',') : [website]));
  candidate.favorite = truthy(cell('favorite'));
  candidate.tags.push(...tagList(cell('tags')));
  const folder = cell('folder').trim();
  if (folder) candidate.tags.push(folder);
  const group = cell('group').split('/').slice(1);
  // KeePassXC writes what is in its bin under this group.
  if (group[0] === keepassBin) {
    candidate.deleted = true;
    group.shift();
  }
  if (group.length > 0) candidate.tags.push(group.join('/'));
  if (format === 'bitwarden') bitwardenFields(candidate, cell('bitwardenFields'));
  const created = isoTime(cell('created'));
  const updated = isoTime(cell('updated'));
  if (created) candidate.created = created;
  if (updated) candidate.updated = updated;
  if (candidate.title.trim() === '') candidate.title = fallbackTitle(candidate, position);
  return { title: candidate.title, candidate };
}

/** The items of a recognised CSV export. */
export function readKnownCsv(table: CsvTable, recognised: { format: CsvFormat; positions: Positions }, slicer: Slicer): Promise<ImportItem[]> {
  slicer.checkCount(table.rows.length);
  return slicer.map(table.rows, (row, i) => readRow(row, recognised.positions, recognised.format, i + 1));
}

/** The items of a CSV read through the user's mapping; a mapping without a password column is refused. */
export function readMappedCsv(table: CsvTable, mapping: ColumnMapping, slicer: Slicer): Promise<ImportItem[]> {
  if (mapping.password === undefined) fail('csv-no-password');
  slicer.checkCount(table.rows.length);
  return slicer.map(table.rows, (row, i) => readRow(row, mapping, 'mapped', i + 1));
}
