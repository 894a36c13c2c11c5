import { render } from '@testing-library/svelte';
import { createRawSnippet } from 'svelte';
import { describe, expect, it, vi } from 'vitest';
import { dragAreaAttribute } from '../../shell-contract/index.ts';
import WorkspaceLayout from './WorkspaceLayout.svelte';

const content = (name: string) => createRawSnippet(() => ({ render: () => `<p>${name}</p>` }));

function layout(flags: { paneAvailable: boolean; paneOpen: boolean; settingsOpen: boolean }) {
  const onTogglePane = vi.fn();
  const view = render(WorkspaceLayout, {
    ahead: false,
    phone: false,
    page: 'passwords',
    navigationVisible: true,
    onToggleNavigation: vi.fn(),
    onTogglePane,
    railTools: content('rail tools'),
    settings: content('settings page'),
    list: content('list column'),
    pane: content('entry pane'),
    ...flags,
  });
  return { ...view, onTogglePane, toggle: view.container.querySelector<HTMLButtonElement>('.details-toggle')! };
}

describe('WorkspaceLayout', () => {
  // The shell's title bar drags the window from it; the header keeps no drag code of its own.
  it('offers its header to the shell as a drag area', () => {
    const { container } = layout({ paneAvailable: false, paneOpen: false, settingsOpen: false });
    expect(container.querySelector('.workspace-chrome')?.hasAttribute(dragAreaAttribute)).toBe(true);
  });

  it.each([
    { paneAvailable: false, paneOpen: false, settingsOpen: false, label: 'Show right sidebar', expanded: 'false', disabled: true },
    { paneAvailable: true, paneOpen: true, settingsOpen: false, label: 'Hide right sidebar', expanded: 'true', disabled: false },
    { paneAvailable: true, paneOpen: false, settingsOpen: false, label: 'Show right sidebar', expanded: 'false', disabled: false },
    { paneAvailable: true, paneOpen: true, settingsOpen: true, label: 'Show right sidebar', expanded: 'false', disabled: true },
  ])(
    'pane button with a pane available $paneAvailable, open $paneOpen, settings $settingsOpen',
    ({ label, expanded, disabled, ...flags }) => {
      const { toggle, container } = layout(flags);
      expect([toggle.getAttribute('aria-label'), toggle.getAttribute('aria-expanded'), toggle.disabled]).toEqual([
        label,
        expanded,
        disabled,
      ]);
      const pane = container.querySelector<HTMLElement>('#password-entry-pane');
      expect(pane === null).toBe(!flags.paneAvailable);
      if (pane) expect([pane.hasAttribute('hidden'), pane.inert]).toEqual([!flags.paneOpen, !flags.paneOpen]);
      const area = container.querySelector<HTMLElement>('.workspace-area')!;
      expect([area.hasAttribute('hidden'), area.inert]).toEqual([flags.settingsOpen, flags.settingsOpen]);
      expect(container.textContent?.includes('settings page')).toBe(flags.settingsOpen);
    },
  );

  it('marks the document while mounted', () => {
    const { unmount } = layout({ paneAvailable: false, paneOpen: false, settingsOpen: false });
    expect(document.documentElement.getAttribute('data-kelvo-workspace')).toBe('');
    unmount();
    expect(document.documentElement.hasAttribute('data-kelvo-workspace')).toBe(false);
  });
});
