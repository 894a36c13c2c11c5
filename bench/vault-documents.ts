// Lived-in vaults of any size for the benchmarks: short titles and usernames,
// generated passwords, a login address, a sentence or two of notes, a little
// history on every third login; in the mixed vault authenticator keys, custom
// fields and tags.
import {
  defaultSecurityPreferences,
  encodeBase32,
  normaliseTotp,
  type CustomField,
  type VaultDocument,
  type VaultEntry,
} from '../frontend/vault/index.ts';

const at = '2025-03-03T09:15:27.481Z';

/** Deterministic filler text of `length` characters. */
export function word(seed: number, length: number): string {
  let text = '';
  for (let i = 0; text.length < length; i++) text += ((seed * 2654435761 + i * 40503) >>> 0).toString(36);
  return text.slice(0, length);
}

export function benchLogin(i: number): VaultEntry {
  return {
    id: crypto.randomUUID(),
    title: `Account ${word(i, 14)}`,
    kind: 'login',
    username: `${word(i + 1, 12)}@example.com`,
    password: word(i + 2, 24),
    website: `https://www.${word(i + 3, 10)}.example.com/login`,
    notes: `Recovery codes kept offline. ${word(i + 4, 60)}`,
    favorite: i % 17 === 0,
    deleted: false,
    created: at,
    updated: at,
    archived: false,
    fields: {},
    passwordHistory: i % 3 === 0 ? [{ password: word(i + 5, 24), at }] : [],
  };
}

/** A version-5 document of `count` logins. */
export function benchVault(count: number): VaultDocument {
  return {
    version: 5,
    app: 'passwords',
    entries: Array.from({ length: count }, (_, i) => benchLogin(i)),
    preferences: {
      theme: 'light',
      security: { ...defaultSecurityPreferences },
    },
  };
}

const services = [
  'Google', 'GitHub', 'Amazon', 'Netflix', 'Spotify', 'Dropbox', 'Slack', 'Zoom', 'PayPal', 'Reddit',
  'LinkedIn', 'Twitter', 'Facebook', 'Instagram', 'Apple', 'Microsoft', 'Adobe', 'Atlassian', 'Figma', 'Notion',
  'Stripe', 'Shopify', 'eBay', 'Etsy', 'Airbnb', 'Booking', 'Uber', 'Lyft', 'Steam', 'Twitch',
  'Discord', 'Mozilla', 'DigitalOcean', 'Cloudflare', 'Heroku', 'GitLab', 'Bitbucket', 'Trello', 'Asana', 'Evernote',
];
const places = ['work', 'home', 'personal', 'old', 'family', 'test', 'shared', 'backup'];
const firstNames = ['alice', 'bob', 'carol', 'dave', 'erin', 'frank', 'grace', 'heidi', 'ivan', 'judy', 'mallory', 'oscar'];
const lastNames = ['smith', 'jones', 'brown', 'taylor', 'wilson', 'davies', 'evans', 'thomas', 'roberts', 'walker'];
const mailHosts = ['example.com', 'mail.example.org', 'post.example.net'];

const pick = <T>(list: readonly T[], i: number): T => list[i % list.length]!;

const tagNames = ['Work', 'Family', 'Finance', 'Travel', 'Shopping', 'Social', 'Servers', 'School', 'Health', 'Games'];

/** An authenticator key of 20 bytes made from the entry's number, in the form the vault keeps. */
function benchKey(i: number, service: string, person: string): string {
  const bytes = Uint8Array.from({ length: 20 }, (_, k) => (i * 131 + k * 197 + (i >> 8)) & 255);
  return normaliseTotp(`otpauth://totp/${service}:${person}?secret=${encodeBase32(bytes)}&issuer=${service}`);
}

/** Two custom fields and two tags, as a third of a lived-in vault's entries carry. */
function benchExtras(i: number, person: string): { customFields?: CustomField[]; tags?: string[] } {
  if (i % 3 !== 0) return {};
  return {
    customFields: [
      { name: 'Account number', value: `${String(i).padStart(6, '0')}-${word(i + 6, 4)}`, type: 'text' },
      { name: 'Recovery PIN', value: word(i + 7, 6), type: 'hidden' },
    ],
    tags: [pick(tagNames, i), `${pick(tagNames, i + 3)} ${person.split('.')[0]}`],
  };
}

/** Logins with an authenticator key: 4 of every 20 entries, 2,000 of 10,000. */
const keyedSlots = new Set([0, 3, 7, 10]);

function benchTime(i: number): string {
  return new Date(Date.UTC(2020, 0, 1) + ((i * 7_919_993) % 157_680_000) * 1000).toISOString();
}

/** One entry of a lived-in vault: mostly logins, some notes, cards, identities and SSH keys. */
export function benchMixedEntry(i: number): VaultEntry {
  const service = pick(services, i);
  const title = `${service} ${pick(places, Math.floor(i / services.length))} ${Math.floor(i / (services.length * places.length)) || ''}`.trim();
  const person = `${pick(firstNames, i * 7)}.${pick(lastNames, i * 3)}`;
  const base = {
    id: crypto.randomUUID(),
    title,
    username: '',
    password: '',
    website: '',
    notes: i % 4 === 0 ? `Recovery codes kept offline. ${word(i + 4, 40)}` : '',
    favorite: i % 23 === 0,
    deleted: i % 97 === 0,
    created: benchTime(i),
    updated: benchTime(i * 31 + 5),
    archived: i % 89 === 0,
    passwordHistory: [],
    ...benchExtras(i, person),
  };
  const slot = i % 20;
  if (slot < 14) {
    return {
      ...base,
      ...(keyedSlots.has(slot) ? { totp: benchKey(i, service, person) } : {}),
      kind: 'login',
      username: i % 5 === 0 ? person : `${person}@${pick(mailHosts, i)}`,
      password: word(i + 2, 20),
      website: `https://${service.toLowerCase()}.example.com/login`,
      fields: {},
      passwordHistory: i % 3 === 0 ? [{ password: word(i + 5, 20), at }] : [],
    };
  }
  if (slot < 16) return { ...base, kind: 'note', title: `${title} notes`, notes: `Notes for ${service}. ${word(i, 80)}`, fields: {} };
  if (slot < 18) {
    return {
      ...base,
      kind: 'card',
      title: `${service} card`,
      fields: { holder: person, number: `4111 1111 1111 ${String(i % 10_000).padStart(4, '0')}`, expiry: '09/29', code: '123', pin: '' },
    };
  }
  if (slot < 19) {
    return {
      ...base,
      kind: 'identity',
      title: `${person} identity`,
      fields: {
        firstName: pick(firstNames, i), lastName: pick(lastNames, i), email: `${person}@example.com`, phone: '', company: service,
        address: '', city: '', region: '', postalCode: '', country: '', document: '',
      },
    };
  }
  return {
    ...base,
    kind: 'ssh',
    title: `${service} deploy key`,
    fields: { publicKey: `ssh-ed25519 ${word(i, 68)} ${person}`, privateKey: word(i + 1, 400), passphrase: '', fingerprint: `SHA256:${word(i + 2, 43)}` },
  };
}

/**
 * A version-6 document of `count` entries of every kind with realistic names:
 * authenticator keys on 2 of every 7 logins, custom fields and tags on a third
 * of the entries.
 */
export function benchMixedVault(count: number): VaultDocument {
  return { ...benchVault(0), version: 6, entries: Array.from({ length: count }, (_, i) => benchMixedEntry(i)) };
}
