import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { element } from '../components/test-dom.ts';
import { SecretSelection } from './index.ts';

const mask = '••••';
let copy: ReturnType<typeof vi.fn<(value: string) => void>>;
let clearSelection: ReturnType<typeof vi.fn<() => void>>;
let selection: SecretSelection;
let detach: () => void;

beforeEach(() => {
  copy = vi.fn<(value: string) => void>();
  clearSelection = vi.fn<() => void>();
  selection = new SecretSelection({ copy, clearSelection }, mask);
  detach = selection.attach(document);
});

afterEach(() => {
  detach();
  document.getSelection()?.removeAllRanges();
  document.body.replaceChildren();
});

function page() {
  const secret = element('span', { class: 'value-text secret' }, 'kelvo-revealed');
  const masked = element('span', { class: 'value-text secret' }, mask);
  const plain = element('span', { class: 'value-text' }, 'alice@example.com');
  const field = element('input', { class: 'secret', type: 'text' }) as HTMLInputElement;
  field.value = 'kelvo-in-a-field';
  document.body.append(element('div', {}, secret), element('div', {}, masked), element('div', {}, plain), field);
  return { secret, masked, plain, field };
}

function select(node: Node, start = 0, end = node.textContent?.length ?? 0): void {
  const text = node.firstChild ?? node;
  const range = document.createRange();
  range.setStart(text, start);
  range.setEnd(text, end);
  document.getSelection()?.removeAllRanges();
  document.getSelection()?.addRange(range);
  document.dispatchEvent(new Event('selectionchange'));
}

function pressCopy(): boolean {
  const event = new Event('copy', { bubbles: true, cancelable: true });
  document.dispatchEvent(event);
  return event.defaultPrevented;
}

/** Lets the mutation observer run. */
const observed = () => new Promise((resolve) => setTimeout(resolve));

describe('Ctrl+C of a selection', () => {
  it.each<[string, (nodes: ReturnType<typeof page>) => void, string | null]>([
    ['part of a revealed secret', ({ secret }) => select(secret, 6, 14), 'revealed'],
    ['a masked secret', ({ masked }) => select(masked), null],
    ['plain text', ({ plain }) => select(plain), null],
    ['text in a revealed secret field', ({ field }) => {
      field.focus();
      field.setSelectionRange(6, 8);
    }, 'in'],
    ['a generated password', () => {
      const preview = element('input', { type: 'text', 'data-secret': '' }) as HTMLInputElement;
      preview.value = 'generated-secret';
      document.body.append(preview);
      preview.focus();
      preview.setSelectionRange(0, 9);
    }, 'generated'],
    ['a password field', ({ field }) => {
      field.type = 'password';
      field.focus();
      field.setSelectionRange(0, 5);
    }, null],
  ])('%s', (_, choose, copied) => {
    choose(page());
    const intercepted = pressCopy();
    expect(intercepted).toBe(copied !== null);
    if (copied === null) expect(copy).not.toHaveBeenCalled();
    else expect(copy).toHaveBeenCalledExactlyOnceWith(copied);
  });

  it('takes a selection that runs past a revealed secret away from the engine whole', () => {
    const { secret, plain } = page();
    const range = document.createRange();
    range.setStart(secret.firstChild!, 0);
    range.setEnd(plain.firstChild!, 5);
    document.getSelection()?.removeAllRanges();
    document.getSelection()?.addRange(range);
    expect(pressCopy()).toBe(true);
    expect(copy).toHaveBeenCalledExactlyOnceWith(document.getSelection()!.toString());
    expect(copy.mock.calls[0]![0]).toContain('kelvo-revealed');
  });
});

describe('Ctrl+X of a selection', () => {
  it('copies the selected part of a revealed secret field and takes it out, as an edit', () => {
    const { field } = page();
    const edited = vi.fn();
    field.addEventListener('input', edited);
    field.focus();
    field.setSelectionRange(6, 9);
    const event = new Event('cut', { bubbles: true, cancelable: true });
    field.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
    expect(copy).toHaveBeenCalledExactlyOnceWith('in-');
    expect([field.value, field.selectionStart, edited.mock.calls.length]).toEqual(['kelvo-a-field', 6, 1]);
  });

  it('leaves a read-only preview as it is', () => {
    const { field } = page();
    field.readOnly = true;
    field.focus();
    field.setSelectionRange(0, 5);
    field.dispatchEvent(new Event('cut', { bubbles: true, cancelable: true }));
    expect(copy).toHaveBeenCalledExactlyOnceWith('kelvo');
    expect(field.value).toBe('kelvo-in-a-field');
  });
});

describe('the primary selection', () => {
  it('is emptied once a selected secret is masked again, and only then', async () => {
    const { secret } = page();
    select(secret);
    expect(selection.held).toBe(true);
    document.getSelection()?.removeAllRanges();
    await observed();
    expect(clearSelection).not.toHaveBeenCalled();
    secret.firstChild!.nodeValue = mask;
    await observed();
    expect(clearSelection).toHaveBeenCalledOnce();
    expect(selection.held).toBe(false);
  });

  it.each<[string, (nodes: ReturnType<typeof page>) => void, (nodes: ReturnType<typeof page>) => void]>([
    ['its element leaves the page', ({ secret }) => select(secret), ({ secret }) => secret.parentElement!.remove()],
    [
      'its field turns into a password field',
      ({ field }) => {
        field.focus();
        field.setSelectionRange(0, 4);
        field.dispatchEvent(new Event('select', { bubbles: true }));
      },
      ({ field }) => (field.type = 'password'),
    ],
  ])('is emptied when %s', async (_, choose, change) => {
    const nodes = page();
    choose(nodes);
    expect(selection.held).toBe(true);
    change(nodes);
    await observed();
    expect(clearSelection).toHaveBeenCalledOnce();
  });

  it('is left alone when no secret was selected', async () => {
    const { secret, plain } = page();
    select(plain);
    secret.firstChild!.nodeValue = mask;
    await observed();
    selection.release();
    expect(clearSelection).not.toHaveBeenCalled();
  });
});
