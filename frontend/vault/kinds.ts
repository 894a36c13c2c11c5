import type { EntryKind, KindIcon, TableKind } from './types.ts';

export interface KindField {
  readonly key: string;
  readonly label: string;
  readonly max: number;
  readonly secret?: boolean;
  readonly multiline?: boolean;
}

export interface TableKindSpec {
  readonly key: TableKind;
  readonly label: string;
  readonly plural: string;
  readonly icon: KindIcon;
  readonly fields: readonly KindField[];
}

function freezeKind(spec: TableKindSpec): TableKindSpec {
  for (const field of spec.fields) Object.freeze(field);
  Object.freeze(spec.fields);
  return Object.freeze(spec);
}

/** The kinds beyond logins and secure notes, in display order. */
export const entryKinds: readonly TableKindSpec[] = Object.freeze(
  [
    {
      key: 'card',
      label: 'Card',
      plural: 'Cards',
      icon: 'banknote',
      fields: [
        { key: 'holder', label: 'Cardholder name', max: 200 },
        { key: 'number', label: 'Card number', max: 64, secret: true },
        { key: 'expiry', label: 'Expiry date', max: 32 },
        { key: 'code', label: 'Security code', max: 16, secret: true },
        { key: 'pin', label: 'PIN', max: 32, secret: true },
      ],
    },
    {
      key: 'identity',
      label: 'Identity',
      plural: 'Identities',
      icon: 'user',
      fields: [
        { key: 'firstName', label: 'First name', max: 200 },
        { key: 'lastName', label: 'Last name', max: 200 },
        { key: 'email', label: 'Email', max: 320 },
        { key: 'phone', label: 'Phone', max: 64 },
        { key: 'company', label: 'Company', max: 200 },
        { key: 'address', label: 'Address', max: 2048, multiline: true },
        { key: 'city', label: 'City', max: 200 },
        { key: 'region', label: 'State or region', max: 200 },
        { key: 'postalCode', label: 'Postal code', max: 32 },
        { key: 'country', label: 'Country', max: 200 },
        { key: 'document', label: 'ID or passport number', max: 200, secret: true },
      ],
    },
    {
      key: 'ssh',
      label: 'SSH key',
      plural: 'SSH keys',
      icon: 'term',
      fields: [
        { key: 'publicKey', label: 'Public key', max: 16000, multiline: true },
        { key: 'privateKey', label: 'Private key', max: 32000, secret: true, multiline: true },
        { key: 'passphrase', label: 'Key passphrase', max: 10000, secret: true },
        { key: 'fingerprint', label: 'Fingerprint', max: 512 },
      ],
    },
  ].map((spec) => freezeKind(spec as TableKindSpec)),
);

export const allEntryKinds: readonly EntryKind[] = Object.freeze(['login', 'note', ...entryKinds.map((k) => k.key)]);

const byKey = new Map<string, TableKindSpec>(entryKinds.map((spec) => [spec.key, spec]));
const noFields: readonly KindField[] = Object.freeze([]);

export function isTableKind(kind: unknown): kind is TableKind {
  return typeof kind === 'string' && byKey.has(kind);
}

/** The table entry of a kind, or undefined for logins, notes and unknown kinds. */
export function tableKind(kind: string): TableKindSpec | undefined {
  return byKey.get(kind);
}

/** The fields a kind carries: none for logins and secure notes. */
export function kindFields(kind: string): readonly KindField[] {
  return byKey.get(kind)?.fields ?? noFields;
}

export function kindLabel(kind: string): string {
  return byKey.get(kind)?.label ?? (kind === 'login' ? 'Login' : 'Secure note');
}

export function kindIcon(kind: string): KindIcon {
  return byKey.get(kind)?.icon ?? (kind === 'login' ? 'key-round' : 'note');
}

export function emptyFields(kind: TableKind): Record<string, string> {
  const fields: Record<string, string> = {};
  for (const field of kindFields(kind)) fields[field.key] = '';
  return fields;
}
