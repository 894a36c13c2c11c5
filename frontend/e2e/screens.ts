// The screen tour: every screen and dialog of the product, in an order that one
// session walks by UI steps. The accessibility test and the screenshot script
// both walk this one table, in each theme at each size.
import type { Locator, Page } from 'playwright-core';
import exportFixture from '../import/fixtures/bitwarden-export.json?raw';
import { pageEvents } from '../shell-contract/index.ts';
import type { Theme, VaultEntry } from '../vault/index.ts';
import { openApp, type AppSession } from './harness.ts';
import { submitWelcome, texts, welcomeShown, workspaceShown } from './steps.ts';
import { passphrase, sealedRecord, storeRecord, vaultEntry } from './vault-records.ts';

export const themes: readonly Theme[] = ['light', 'dark'];
export const sizes = [
  { width: 1100, height: 760 },
  { width: 380, height: 700 },
] as const;
export type TourSize = (typeof sizes)[number];

const earlier = '2024-11-05T08:30:00.000Z';

/** One entry of every kind, reused passwords for the reuse review, an archived and a trashed entry. */
export const tourEntries: readonly VaultEntry[] = [
  vaultEntry({
    title: 'Harbor Savings',
    username: 'm.okafor',
    password: 'shared-Password-1',
    website: 'https://online.harbor-savings.example/signin',
    notes: 'Branch: Quay Street',
    favorite: true,
    passwordHistory: [{ password: 'tidal-Password-0', at: earlier }],
    totp: 'otpauth://totp/Harbor%20Savings:m.okafor?secret=JBSWY3DPEHPK3PXP&issuer=Harbor%20Savings&algorithm=SHA1&digits=6&period=30',
    customFields: [
      { name: 'Customer number', value: '0042-7781', type: 'text' },
      { name: 'Telephone PIN', value: '4821', type: 'hidden' },
      { name: 'Paperless statements', value: 'true', type: 'boolean' },
    ],
    tags: ['Finance', 'Family'],
  }),
  vaultEntry({ title: 'Mail', username: 'okafor', password: 'shared-Password-1', website: 'https://mail.example', tags: ['Family'] }),
  vaultEntry({ title: 'Old forum', username: 'mo', password: 'shared-Password-1', archived: true }),
  vaultEntry({ title: 'Router', username: 'admin', password: 'another-One-2' }),
  vaultEntry({ title: 'Printer', password: 'another-One-2', website: 'http://printer.local' }),
  vaultEntry({ title: 'Recipes', kind: 'note', notes: 'Bread: 500 g flour, 350 g water.' }),
  vaultEntry({
    title: 'Visa',
    kind: 'card',
    fields: { holder: 'M Okafor', number: '4111111111111111', expiry: '08/29', code: '123', pin: '' },
  }),
  vaultEntry({
    title: 'Passport',
    kind: 'identity',
    fields: { firstName: 'Mara', lastName: 'Okafor', email: 'mara@mail.example', country: 'Ireland', document: 'P1234567' },
  }),
  vaultEntry({
    title: 'Build server',
    kind: 'ssh',
    fields: { publicKey: 'ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGq build@example', fingerprint: 'SHA256:q8Zr1m0c' },
  }),
  vaultEntry({ title: 'Old shop', username: 'okafor', password: 'gone-Password-3', deleted: true }),
];

/** The entry the tour opens for each kind. */
const entryOfKind = { login: 'Harbor Savings', note: 'Recipes', card: 'Visa', identity: 'Passport', ssh: 'Build server' } as const;
type TourKind = keyof typeof entryOfKind;
const kinds = Object.keys(entryOfKind) as TourKind[];

/** The rail's categories, in rail order. */
const categories = [
  ['all', 'All items'],
  ['bookmarks', 'Bookmarks'],
  ['logins', 'Logins'],
  ['cards', 'Cards'],
  ['identities', 'Identities'],
  ['ssh-keys', 'SSH keys'],
  ['archive', 'Archive'],
  ['trash', 'Trash'],
] as const;

export interface TourSession {
  app: AppSession;
  page: Page;
  theme: Theme;
}

export interface TourScreen {
  /** File-name friendly: `welcome-unlock`, `entry-card-edit`. */
  name: string;
  /** Brings the session from the previous screen of the tour to this one. */
  show: (tour: TourSession) => Promise<void>;
}

const pane = (page: Page) => page.locator('#password-entry-pane');
const button = (within: Page | Locator, name: string) => within.getByRole('button', { name, exact: true });
const settingsPage = (page: Page) => page.locator('.settings-page');

async function goToCategory(page: Page, label: string): Promise<void> {
  await closeEntry(page);
  await page.locator('.rail-tools').getByRole('button', { name: label, exact: true }).click();
  await page.locator('.vault-list-heading h1', { hasText: label }).waitFor();
}

/** Closes the open entry, so a phone shows the list again. */
async function closeEntry(page: Page): Promise<void> {
  const close = pane(page).getByRole('button', { name: 'Close item', exact: true });
  if (await close.isVisible()) await close.click();
}

async function openEntry(page: Page, title: string): Promise<void> {
  await closeEntry(page);
  await page.getByRole('button', { name: `Open ${title}` }).click();
  await pane(page).locator('.entry-details h2', { hasText: title }).waitFor();
}

async function editOpenEntry(page: Page): Promise<void> {
  await button(pane(page), 'Edit item').click();
  await pane(page).getByRole('heading', { name: 'Edit item' }).waitFor();
}

async function cancelEdit(page: Page): Promise<void> {
  await button(pane(page), 'Cancel').click();
  await pane(page).locator('.entry-details').waitFor();
}

/** Closes whatever menu, dialog or search is open with Escape and waits for it to go. */
async function escapeFrom(page: Page, selector: string): Promise<void> {
  await page.keyboard.press('Escape');
  await page.locator(selector).waitFor({ state: 'detached' });
}

async function openSettings(page: Page): Promise<void> {
  await page.keyboard.press('Control+Comma');
  await page.getByRole('heading', { name: 'Settings', level: 1 }).waitFor();
}

/** Opens a fresh first-run session; the fake shell lets the last screen hold the lock cover. */
export async function startTour(theme: Theme, size: TourSize): Promise<TourSession> {
  // The desktop's scheme is the tour's: the first screens and a new vault follow it.
  const app = await openApp({ bridge: true, viewport: { ...size }, colorScheme: theme === 'dark' ? 'dark' : 'light' });
  await welcomeShown(app.page, texts.firstRun);
  return { app, page: app.page, theme };
}

export const tour: readonly TourScreen[] = [
  { name: 'welcome-first-run', show: async () => {} },
  {
    name: 'welcome-restore-dialog',
    show: async ({ page }) => {
      await button(page, 'Restore from backup').click();
      await page.getByRole('dialog', { name: 'Restore from backup' }).waitFor();
    },
  },
  {
    name: 'welcome-first-run-strength',
    show: async ({ page }) => {
      await escapeFrom(page, '.restore-dialog');
      await page.getByLabel('Master passphrase').fill('password123');
      await page.locator('#passphrase-strength b').waitFor();
    },
  },
  ...categories.map(([name, label], index) => ({
    name: `workspace-${name}-empty`,
    show: async ({ page }: TourSession) => {
      if (index === 0) {
        await submitWelcome(page, passphrase, passphrase);
        await workspaceShown(page);
      }
      await goToCategory(page, label);
    },
  })),
  {
    name: 'welcome-unlock',
    show: async ({ page, theme }) => {
      await storeRecord(page, await sealedRecord(theme, {}, [...tourEntries]));
      await page.reload();
      await welcomeShown(page, texts.unlock);
    },
  },
  ...categories.map(([name, label], index) => ({
    name: `workspace-${name}`,
    show: async ({ page, theme }: TourSession) => {
      if (index === 0) {
        await submitWelcome(page, passphrase);
        await workspaceShown(page);
        await page.waitForFunction((theme) => document.documentElement.dataset.theme === theme, theme);
      }
      await goToCategory(page, label);
    },
  })),
  ...kinds.flatMap((kind) => [
    {
      name: `entry-${kind}-details`,
      show: async ({ page }: TourSession) => {
        await goToCategory(page, 'All items');
        await openEntry(page, entryOfKind[kind]);
      },
    },
    {
      name: `entry-${kind}-edit`,
      show: async ({ page }: TourSession) => {
        await editOpenEntry(page);
        if (kind === 'login') await page.locator('#draft-password-strength b').waitFor();
      },
    },
  ]),
  {
    name: 'generator-username',
    show: async ({ page }) => {
      await cancelEdit(page);
      await openEntry(page, entryOfKind.login);
      await editOpenEntry(page);
      await button(pane(page), 'Generate username').click();
      await pane(page).getByRole('heading', { name: 'Username generator' }).waitFor();
    },
  },
  {
    name: 'generator-password',
    show: async ({ page }) => {
      await button(pane(page), 'Generate username').click();
      await button(pane(page), 'Generate password').click();
      await pane(page).getByRole('heading', { name: 'Password generator' }).waitFor();
      await pane(page).locator('#generator-password-strength b').waitFor();
    },
  },
  {
    name: 'entry-login-edit-extras',
    show: async ({ page }) => {
      await pane(page).getByRole('textbox', { name: 'Tags', exact: true }).scrollIntoViewIfNeeded();
    },
  },
  {
    name: 'discard-dialog',
    show: async ({ page }) => {
      await pane(page).getByLabel('Notes', { exact: true }).fill('Branch: Quay Street, changed');
      await button(pane(page), 'Cancel').click();
      await page.getByRole('alertdialog', { name: 'Discard changes?' }).waitFor();
    },
  },
  {
    name: 'history-panel',
    show: async ({ page }) => {
      await button(page.getByRole('alertdialog'), 'Discard').click();
      await pane(page).locator('.entry-details').waitFor();
      const history = pane(page).locator('details.history');
      if ((await history.getAttribute('open')) === null) await history.locator('summary').click();
      await button(history, 'Reveal previous password').waitFor();
    },
  },
  {
    name: 'entry-options-menu',
    show: async ({ page }) => {
      await button(pane(page), 'Entry options').click();
      await page.getByRole('menu').waitFor();
    },
  },
  {
    name: 'sort-menu',
    show: async ({ page }) => {
      await escapeFrom(page, '[role="menu"]');
      await closeEntry(page);
      // Its name carries the order in force.
      await page.locator('.sort-trigger').click();
      await page.getByRole('menu').waitFor();
    },
  },
  {
    name: 'tag-menu',
    show: async ({ page }) => {
      await escapeFrom(page, '[role="menu"]');
      await button(page.locator('.rail-tools'), 'Tags').click();
      await page.getByRole('menu', { name: 'Tags' }).waitFor();
    },
  },
  {
    name: 'workspace-tag-view',
    show: async ({ page }) => {
      await page.getByRole('menuitemradio', { name: 'Family, 2 items' }).click();
      await page.locator('.vault-list-heading h1', { hasText: 'Tag: Family' }).waitFor();
    },
  },
  {
    name: 'quick-search',
    show: async ({ page }) => {
      await escapeFrom(page, '[role="menu"]');
      await page.keyboard.press('Control+K');
      await page.getByRole('combobox', { name: 'Search passwords' }).fill('o');
      await page.locator('.search-cover [role="option"]').first().waitFor();
    },
  },
  {
    name: 'delete-dialog',
    show: async ({ page }) => {
      await escapeFrom(page, '.search-cover');
      await goToCategory(page, 'Trash');
      await openEntry(page, 'Old shop');
      await button(pane(page), 'Delete permanently').click();
      await page.getByRole('dialog').getByRole('heading', { name: 'Delete permanently?' }).waitFor();
    },
  },
  {
    name: 'settings-security',
    show: async ({ page }) => {
      await button(page.getByRole('dialog'), 'Cancel').click();
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      await openSettings(page);
      // Vault security with the passphrase change, then the clipboard and its footnote.
      await page.locator('#settings-security').evaluate((section) => section.scrollIntoView());
    },
  },
  {
    name: 'settings-password-health',
    show: async ({ page }) => {
      await page.locator('.health [role="status"]').waitFor({ state: 'detached' });
      await page.locator('[data-group="weak"] summary').click();
      await page.locator('.reuse summary').click();
      await page.locator('.reuse h3').first().waitFor();
      await page.locator('.health h2').scrollIntoViewIfNeeded();
    },
  },
  {
    name: 'restore-dialog',
    show: async ({ page }) => {
      await button(page, 'Restore encrypted backup').click();
      await page.getByRole('dialog').getByLabel('Backup passphrase').waitFor();
    },
  },
  {
    name: 'change-passphrase-dialog',
    show: async ({ page }) => {
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      await button(page, 'Change master passphrase').click();
      const dialog = page.getByRole('dialog');
      // A refusal, so that its message is seen where it stands.
      await dialog.getByLabel('New passphrase', { exact: true }).fill('a new passphrase here');
      await button(dialog, 'Change passphrase').click();
      await dialog.getByRole('alert').waitFor();
    },
  },
  {
    name: 'settings-foreign-export',
    show: async ({ page }) => {
      await page.keyboard.press('Escape');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
      const form = page.locator('.foreign-export');
      // A refusal, so that its message is seen where it stands.
      await form.getByLabel('Master passphrase').fill('not the passphrase');
      await button(form, 'Export unencrypted file').click();
      await form.getByRole('alert').waitFor();
      await form.scrollIntoViewIfNeeded();
    },
  },
  {
    name: 'import-review',
    show: async ({ page }) => {
      const panel = page.locator('.import-panel');
      await panel.getByLabel('Export file').setInputFiles({
        name: 'bitwarden_export.json',
        mimeType: 'application/json',
        buffer: Buffer.from(exportFixture),
      });
      await panel.locator('.import-review').scrollIntoViewIfNeeded();
    },
  },
  {
    name: 'import-mapping',
    show: async ({ page }) => {
      const panel = page.locator('.import-panel');
      await panel.getByLabel('Export file').setInputFiles({
        name: 'accounts.csv',
        mimeType: 'text/csv',
        buffer: Buffer.from('Site,Login,Secret,Comment\nMail,ada,pw1,hello\n'),
      });
      await panel.locator('.import-mapping').scrollIntoViewIfNeeded();
    },
  },
  {
    name: 'lock-cover-attention',
    show: async ({ page }) => {
      await button(settingsPage(page), 'Back to vault').click();
      await settingsPage(page).waitFor({ state: 'detached' });
      await button(page, 'New entry').click();
      await pane(page).getByLabel('Name', { exact: true }).waitFor();
      await page.keyboard.press('Control+Shift+L');
      await page.locator('.privacy-cover').getByRole('heading', { name: 'Lock needs your attention' }).waitFor();
    },
  },
  {
    name: 'lock-cover-locking',
    show: async ({ app, page }) => {
      await button(page.locator('.privacy-cover'), 'Return to edit').click();
      await pane(page).getByLabel('Name', { exact: true }).fill('Draft');
      // The fake shell never closes the window, so the cover stays as the close left it.
      await app.dispatchShellEvent(pageEvents.closeRequest);
      await page.locator('.privacy-cover').getByRole('heading', { name: texts.locking }).waitFor();
    },
  },
];
