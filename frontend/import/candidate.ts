import type { EntryKind, PasswordHistoryItem } from '../vault/index.ts';
import type { ItemRefusal, NotCarried } from './failure.ts';

export type CustomFieldType = 'text' | 'hidden' | 'boolean';

export interface CandidateField {
  name: string;
  value: string;
  type: CustomFieldType;
}

/**
 * One item of a source file as read, before it is checked against the vault.
 * Every reader fills every member, so the review treats all formats alike.
 */
export interface ImportCandidate {
  title: string;
  kind: EntryKind;
  username: string;
  password: string;
  /** Every address of the item, in source order; the first web one becomes the website. */
  websites: string[];
  notes: string;
  /** A table kind's values by field key. */
  fields: Record<string, string>;
  favorite: boolean;
  deleted: boolean;
  /** Source timestamps when the file has them, as ISO 8601 text. */
  created?: string;
  updated?: string;
  /** Newest first. */
  passwordHistory: PasswordHistoryItem[];
  /** The authenticator key as the source wrote it: an otpauth URI or a bare secret. */
  totp: string;
  customFields: CandidateField[];
  tags: string[];
  notCarried: NotCarried[];
}

/** An item of the file: what was read, or why it stays in the source manager. */
export type ImportItem = { title: string; candidate: ImportCandidate } | { title: string; error: ItemRefusal };

export function emptyCandidate(title: string, kind: EntryKind = 'login'): ImportCandidate {
  return {
    title,
    kind,
    username: '',
    password: '',
    websites: [],
    notes: '',
    fields: {},
    favorite: false,
    deleted: false,
    passwordHistory: [],
    totp: '',
    customFields: [],
    tags: [],
    notCarried: [],
  };
}

/** A source's time as ISO 8601 UTC with milliseconds, or undefined when it is not a time. */
export function isoTime(value: unknown): string | undefined {
  if (typeof value !== 'string' && typeof value !== 'number') return undefined;
  if (typeof value === 'string' && value.trim() === '') return undefined;
  // Some sources write milliseconds since 1970 as text.
  const time = new Date(typeof value === 'string' && /^\d+$/.test(value) ? Number(value) : value);
  return Number.isNaN(time.getTime()) ? undefined : time.toISOString();
}
