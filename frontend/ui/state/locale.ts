// The locale the interface sorts and writes dates in: the platform's default,
// unless that is the C/POSIX locale or undetermined. Under LANG=C.UTF-8 the
// engine reports en-US-u-va-posix, whose collation puts every capital before
// every small letter and whose dates read like a program's; English (the
// root collation's order) reads as users expect there.

const fallbackLocale = 'en';

/** `undefined` keeps the platform's default; otherwise the locale to use instead of it. */
export function localeFor(platformDefault: string): string | undefined {
  const tag = platformDefault.toLowerCase();
  const unusable = tag === '' || /^(und|c|posix)(-|$)/.test(tag) || /-u(-\w+)*-va-posix(-|$)/.test(tag);
  return unusable ? fallbackLocale : undefined;
}

let chosen: { locale: string | undefined } | undefined;

/** The interface's locale, worked out once. */
export function interfaceLocale(): string | undefined {
  chosen ??= { locale: localeFor(new Intl.Collator().resolvedOptions().locale) };
  return chosen.locale;
}
