// The texts of the document rules, one per rule, defined once: a validation
// failure lists the rules that broke with these, and an imported item refused
// by the rules shows them. Every other failure of the vault carries a code
// (errors.ts), worded by the interface.
import { entryLimits as limits } from './limits.ts';

const count = (n: number) => n.toLocaleString('en-US');

export const documentMessages = {
  document: 'Invalid vault document',
  version: 'Unsupported vault version',
  app: 'This vault belongs to another app',
  entries: 'Invalid entry list',
  tooManyEntries: `A vault holds at most ${count(limits.entries)} entries`,
  preferences: 'Invalid preferences',
  theme: 'Invalid colour theme',
  security: 'Invalid security settings',
  entry: 'Invalid entry',
  id: 'Invalid entry identifier',
  title: `Use a name of 1–${count(limits.title)} characters`,
  kind: 'Unsupported entry type',
  username: `Keep the username within ${count(limits.username)} characters`,
  password: `Keep the password within ${count(limits.password)} characters`,
  website: 'Use a full http or https address',
  websiteLength: `Keep the website within ${count(limits.website)} characters`,
  notes: `Keep the notes within ${count(limits.notes)} characters`,
  flag: 'Invalid entry state',
  timestamp: 'Invalid timestamp',
  fields: 'Unexpected entry fields',
  loginFields: 'Unexpected login fields',
  history: 'Invalid history entry',
  totp: 'Check the authenticator key',
  totpKind: 'Only a login has an authenticator key',
  customFields: 'Check the custom fields',
  tags: 'Check the tags',
  duplicates: 'Duplicate entries',
} as const;

export function checkFieldMessage(label: string): string {
  return `Check ${label}`;
}
