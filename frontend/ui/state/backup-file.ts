// The backup file as the user receives and hands it back.

/** How long a download's object URL outlives the click, in milliseconds. */
export const downloadLinkLifetime = 10_000;

export const backupMediaType = 'application/json';

/** `kelvo-passwords-YYYY-MM-DD.kelvo`, dated in UTC. */
export function backupFileName(time: Date): string {
  return `kelvo-passwords-${time.toISOString().slice(0, 10)}.kelvo`;
}
