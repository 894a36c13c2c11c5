// Shapes of the decrypted vault. Members added by later document versions are
// optional here; validateDocument decides which a given version must carry.

export type VaultVersion = 1 | 2 | 3 | 4 | 5 | 6;

export type TableKind = 'card' | 'identity' | 'ssh';

export type EntryKind = 'login' | 'note' | TableKind;

/** `system` follows the desktop's light or dark preference. */
export type Theme = 'light' | 'dark' | 'system';

export type KindIcon = 'key-round' | 'note' | 'banknote' | 'user' | 'term';

export interface PasswordHistoryItem {
  password: string;
  at: string;
}

export type CustomFieldType = 'text' | 'hidden' | 'boolean';

/** A field the user named; a `boolean` one holds "true" or "false". */
export interface CustomField {
  readonly name: string;
  readonly value: string;
  readonly type: CustomFieldType;
}

export interface VaultEntry {
  id: string;
  title: string;
  kind: EntryKind;
  username: string;
  password: string;
  website: string;
  notes: string;
  favorite: boolean;
  deleted: boolean;
  created: string;
  updated: string;
  archived?: boolean;
  fields?: Record<string, string>;
  passwordHistory?: PasswordHistoryItem[];
  /** A login's authenticator key, as a normalised `otpauth://totp/` URI. */
  totp?: string;
  customFields?: readonly CustomField[];
  tags?: readonly string[];
}

export interface SecurityPreferences {
  idleSeconds: number;
  lockOnHide: boolean;
  lockOnBlur: boolean;
  clipboardSeconds: number;
  clearClipboardOnLock: boolean;
  remaskSeconds: number;
  hideUsernames: boolean;
}

export interface VaultPreferences {
  theme: Theme;
  security?: SecurityPreferences;
}

export interface VaultDocument {
  version: VaultVersion;
  app: 'passwords';
  entries: VaultEntry[];
  preferences: VaultPreferences;
}
