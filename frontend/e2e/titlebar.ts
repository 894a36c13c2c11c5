// The shell's title-bar script, completed as the shell completes it but for the
// origin it mounts in: kelvo.localhost on the test server's port, which reaches
// the test server (the shell's own origin does not exist in the browser).
import { readFileSync } from 'node:fs';

const shellFile = (name: string) => readFileSync(new URL(`../../shell/src/window/${name}`, import.meta.url), 'utf8');

export const titlebarHost = 'kelvo.localhost';

export const titlebarScript = shellFile('titlebar.js').replace(
  '"%KELVO_TITLEBAR%"',
  `{ appName: 'Ruvo Passwords', texts: ${shellFile('titlebar_texts.json')},` +
    ` origin: { scheme: 'http', host: '${titlebarHost}:' + window.location.port } }`,
);

/** The address of the app's page in the origin the title bar mounts in. */
export function titlebarOrigin(appUrl: string): string {
  const url = new URL(appUrl);
  url.hostname = titlebarHost;
  return url.href;
}
