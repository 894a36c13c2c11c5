import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import Icon from './Icon.svelte';
import { iconNames, icons, type IconName } from './icons.ts';

describe('Icon', () => {
  it.each([
    { size: undefined, classes: ['i'] },
    { size: 12, classes: ['i', 's12'] },
    { size: 14, classes: ['i', 's14'] },
    { size: 16, classes: ['i'] },
    { size: 18, classes: ['i'] },
    { size: 20, classes: ['i', 's20'] },
    { size: 22, classes: ['i', 's22'] },
  ])('size $size draws with classes $classes', ({ size, classes }) => {
    const { container } = render(Icon, size === undefined ? { name: 'lock' } : { name: 'lock', size });
    const svg = container.querySelector('svg');
    expect([...(svg?.classList ?? [])]).toEqual(classes);
    expect(svg?.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg?.getAttribute('aria-hidden')).toBe('true');
    expect([...(svg?.querySelectorAll('path') ?? [])].map((path) => path.getAttribute('d'))).toEqual(icons.lock);
  });

  it('draws nothing for a name outside the table', () => {
    const { container } = render(Icon, { name: 'toString' as IconName });
    expect(container.querySelector('svg')?.children.length).toBe(0);
  });
});

// A typo in path data draws nothing and raises no error anywhere, so check the syntax here.
const argumentCounts: Record<string, number> = { m: 2, l: 2, h: 1, v: 1, c: 6, s: 4, q: 4, t: 2, a: 7, z: 0 };

function pathErrors(d: string): string[] {
  const errors: string[] = [];
  const tokens = d.match(/[a-zA-Z]|-?(?:\d+\.?\d*|\.\d+)(?:e-?\d+)?/g) ?? [];
  if (tokens.join('').length !== d.replace(/[\s,]/g, '').length) errors.push('stray characters');
  if (!/^[mM]/.test(d.trim())) errors.push('does not start with a move');
  let index = 0;
  while (index < tokens.length) {
    const command = tokens[index++] ?? '';
    const count = argumentCounts[command.toLowerCase()];
    if (count === undefined) {
      errors.push(`unknown command ${command}`);
      break;
    }
    let numbers = 0;
    while (index < tokens.length && !/[a-zA-Z]/.test(tokens[index] ?? '')) {
      index++;
      numbers++;
    }
    if (count === 0 ? numbers !== 0 : numbers === 0 || numbers % count !== 0) {
      errors.push(`${command} has ${numbers} numbers`);
    }
  }
  return errors;
}

describe('icon table', () => {
  it.each(iconNames)('%s has well-formed paths', (name) => {
    expect(icons[name].length).toBeGreaterThan(0);
    expect(icons[name].flatMap(pathErrors)).toEqual([]);
  });

  it('rejects malformed path data', () => {
    expect(pathErrors('M12 5v')).toEqual(['v has 0 numbers']);
    expect(pathErrors('M12 5a3 3 0 1 1')).toEqual(['a has 5 numbers']);
    expect(pathErrors('12 5h4')).toContain('does not start with a move');
  });
});
