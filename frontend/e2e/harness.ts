// Opens the production build in Debian's Chromium, served with the same policy
// header as the shell, and watches it for policy violations and page errors.
//
//   const app = await openApp({ bridge: true });      // inside the "desktop shell"
//   await app.page.getByRole('button', { name: 'Lock vault' }).click();
//   expect(app.shell?.callsOf(shellCommands.window)).toEqual([...]);
//   await app.dispatchShellEvent(pageEvents.closeRequest);
//   await app.screenshot('locked');                   // kept only with KELVO_E2E_DEBUG=1
//   await app.close();                                // throws on violations or page errors
import { existsSync } from 'node:fs';
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { bridgeGlobal, shellCommands, type ShellErrorCode, type ShellEvent } from '../shell-contract/index.ts';
import { serve } from './serve.mjs';

const dist = fileURLToPath(new URL('../dist', import.meta.url));

const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** Set KELVO_E2E_DEBUG=1 to keep screenshots; they go to this folder. */
export const debugDir = process.env.KELVO_E2E_DEBUG ? join(tmpdir(), 'kelvo-e2e') : undefined;

export interface BridgeCall {
  command: string;
  args: Record<string, unknown>;
}

/**
 * Answers one command. Throw a ShellRefusal to reject the page's promise with
 * its `{ code, message }`, as the shell's bridge rejects; any other throw is
 * an `internal` refusal with its message.
 */
export type BridgeHandler = (call: BridgeCall) => unknown;

export class ShellRefusal extends Error {
  readonly code: ShellErrorCode;

  constructor(code: ShellErrorCode, message: string) {
    super(message);
    this.code = code;
  }
}

/** The binding's answer: the reply, or the refusal the page's bridge rejects with. */
type BridgeOutcome = { reply: unknown } | { refused: { code: ShellErrorCode; message: string } };

async function outcomeOf(answer: () => unknown): Promise<BridgeOutcome> {
  try {
    return { reply: await answer() };
  } catch (error) {
    if (error instanceof ShellRefusal) return { refused: { code: error.code, message: error.message } };
    return { refused: { code: 'internal', message: error instanceof Error ? error.message : String(error) } };
  }
}

/** The fake shell behind the page's command bridge. */
export class FakeShell {
  readonly calls: BridgeCall[] = [];
  maximized = false;
  readonly #overrides = new Map<string, BridgeHandler>();

  /** Replaces the answer to one command until cleared with `undefined`. */
  override(command: string, handler: BridgeHandler | undefined): void {
    if (handler) this.#overrides.set(command, handler);
    else this.#overrides.delete(command);
  }

  callsOf(command: string): BridgeCall[] {
    return this.calls.filter((call) => call.command === command);
  }

  /** `page` is the caller, which a reload loads anew once the reply has gone, as the shell does. */
  answer(call: BridgeCall, page?: Page): unknown {
    this.calls.push(call);
    const override = this.#overrides.get(call.command);
    if (override) return override(call);
    if (call.command === shellCommands.window) {
      if (call.args.action === 'toggle-maximize') this.maximized = !this.maximized;
      if (call.args.action === 'reload' && page) setTimeout(() => void page.reload().catch(() => {}), 0);
      return { maximized: this.maximized };
    }
    if (call.command === shellCommands.clipboard) {
      const request = call.args.request as { action?: unknown } | undefined;
      if (request?.action === 'status') return { native: false, cleared: false };
      throw new ShellRefusal('unavailable', 'Native clipboard clearing is not available on this platform');
    }
    throw new ShellRefusal('unknown-command', `Unknown command ${call.command}`);
  }
}

export interface OpenOptions {
  /** Install a fake command bridge, as inside the desktop shell. Off: an ordinary browser. */
  bridge?: boolean;
  /** Reuse an on-disk profile (kept afterwards); by default a fresh one is made and removed. */
  profileDir?: string;
  /** Path to open, relative to the served root. */
  path?: string;
  viewport?: { width: number; height: number };
  colorScheme?: 'light' | 'dark';
  /** The browser's locale and time zone; by default its own. */
  locale?: string;
  timezoneId?: string;
  reducedMotion?: 'reduce' | 'no-preference';
  forcedColors?: 'active' | 'none';
  contrast?: 'more' | 'no-preference';
  hasTouch?: boolean;
  isMobile?: boolean;
  /** Page errors are a failure unless a test expects them; policy violations always are. */
  allowPageErrors?: boolean;
  /** Runs before the first navigation: grant permissions, add listeners or routes. */
  beforeLoad?: (context: BrowserContext, page: Page) => Promise<void>;
}

export interface ConsoleEntry {
  type: string;
  text: string;
}

export interface AppSession {
  page: Page;
  context: BrowserContext;
  url: string;
  profileDir: string;
  /** Present when opened with `bridge: true`. */
  shell: FakeShell | undefined;
  console: ConsoleEntry[];
  pageErrors: Error[];
  violations: string[];
  /** Policy violations, and page errors unless allowed; empty when the page behaved. */
  problems(): string[];
  /** Dispatches a shell page event (a plain Event on window), as the shell does. */
  dispatchShellEvent(name: ShellEvent): Promise<void>;
  /** Saves a screenshot in debug mode and returns its path; does nothing otherwise. */
  screenshot(name: string): Promise<string | undefined>;
  /** Closes everything, then throws if the page had problems. */
  close(): Promise<void>;
}

declare global {
  interface Window {
    [bridgeGlobal]?: { invoke(command: string, args?: Record<string, unknown>): Promise<unknown> };
    __kelvoE2eViolation?: (text: string) => void;
    __kelvoE2eInvoke?: (command: string, args: Record<string, unknown>) => Promise<BridgeOutcome>;
  }
}

export async function openApp(options: OpenOptions = {}): Promise<AppSession> {
  if (!existsSync(join(dist, 'index.html'))) {
    throw new Error('No production build in frontend/dist: run `npm run build` first');
  }
  const server = await serve(dist);
  const ownProfile = options.profileDir === undefined;
  const profileDir = options.profileDir ?? (await mkdtemp(join(tmpdir(), 'kelvo-e2e-profile-')));
  let context: BrowserContext | undefined;
  try {
    context = await chromium.launchPersistentContext(profileDir, {
      executablePath: '/usr/bin/chromium',
      args: chromiumArgs,
      viewport: options.viewport ?? { width: 1200, height: 800 },
      colorScheme: options.colorScheme ?? 'light',
      ...(options.locale ? { locale: options.locale } : {}),
      ...(options.timezoneId ? { timezoneId: options.timezoneId } : {}),
      reducedMotion: options.reducedMotion ?? 'no-preference',
      forcedColors: options.forcedColors ?? 'none',
      contrast: options.contrast ?? 'no-preference',
      hasTouch: options.hasTouch ?? false,
      isMobile: options.isMobile ?? false,
    });
  } catch (error) {
    await server.close();
    if (ownProfile) await rm(profileDir, { recursive: true, force: true });
    throw error;
  }

  const consoleEntries: ConsoleEntry[] = [];
  const pageErrors: Error[] = [];
  const violations: string[] = [];
  const shell = options.bridge ? new FakeShell() : undefined;

  // Bindings and init scripts go in through the debugging protocol, so the page's
  // own policy does not block them, and they survive reloads.
  await context.exposeFunction('__kelvoE2eViolation', (text: string) => {
    violations.push(text);
  });
  await context.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      window.__kelvoE2eViolation?.(`${event.effectiveDirective} blocked ${event.blockedURI || 'inline'} (${event.sourceFile}:${event.lineNumber})`);
    });
  });
  if (shell) {
    await context.exposeBinding('__kelvoE2eInvoke', (source, command: string, args: Record<string, unknown>) =>
      outcomeOf(() => shell.answer({ command, args }, source.page)),
    );
    await context.addInitScript<typeof bridgeGlobal>((name) => {
      const invoke = window.__kelvoE2eInvoke;
      if (!invoke) return;
      // Arguments cross as JSON, as they do to the real shell.
      window[name] = {
        invoke: async (command, args = {}) => {
          const outcome = await invoke(command, JSON.parse(JSON.stringify(args)) as Record<string, unknown>);
          // The shell's bridge rejects with a plain object, not an Error.
          if ('refused' in outcome) throw outcome.refused;
          return outcome.reply;
        },
      };
    }, bridgeGlobal);
  }

  const page = context.pages()[0] ?? (await context.newPage());
  const watch = (target: Page) => {
    target.on('console', (message) => {
      const entry = { type: message.type(), text: message.text() };
      consoleEntries.push(entry);
      if (entry.text.includes('Content Security Policy')) violations.push(entry.text);
    });
    target.on('pageerror', (error) => pageErrors.push(error));
  };
  watch(page);
  context.on('page', watch);

  const url = new URL(options.path ?? '', server.url).href;
  let closed = false;

  const session: AppSession = {
    page,
    context,
    url,
    profileDir,
    shell,
    console: consoleEntries,
    pageErrors,
    violations,
    problems() {
      const errors = options.allowPageErrors ? [] : pageErrors.map((error) => `page error: ${error.message}`);
      return [...violations.map((text) => `policy violation: ${text}`), ...errors];
    },
    async dispatchShellEvent(name) {
      await page.evaluate((eventName) => window.dispatchEvent(new Event(eventName)), name);
    },
    async screenshot(name) {
      if (!debugDir) return undefined;
      await mkdir(debugDir, { recursive: true });
      const path = join(debugDir, `${name}.png`);
      await page.screenshot({ path });
      return path;
    },
    async close() {
      if (closed) return;
      closed = true;
      await context?.close();
      await server.close();
      if (ownProfile) await rm(profileDir, { recursive: true, force: true });
      const problems = session.problems();
      if (problems.length > 0) throw new Error(`The page had problems:\n${problems.join('\n')}`);
    },
  };

  try {
    await options.beforeLoad?.(context, page);
    await page.goto(url);
  } catch (error) {
    await session.close().catch(() => undefined);
    throw error;
  }
  return session;
}
