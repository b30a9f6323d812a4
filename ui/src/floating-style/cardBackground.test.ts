import { describe, expect, it } from 'vitest';
import { floatingCardBackground } from './cardBackground';
import { DEFAULT_FLOATING_STYLE, type FloatingStyle } from './floatingStyle';

describe('the card background', () => {
  it.each<[string, Partial<FloatingStyle>, string]>([
    ['the default gradient', {}, 'linear-gradient(135deg, rgba(255, 45, 63, 1), rgba(185, 24, 43, 1))'],
    [
      'a half-transparent gradient',
      { backgroundOpacity: 50 },
      'linear-gradient(135deg, rgba(255, 45, 63, 0.5), rgba(185, 24, 43, 0.5))',
    ],
    ['a solid colour, start only', { backgroundMode: 'solid', backgroundStart: '#18A957' }, 'rgba(24, 169, 87, 1)'],
    ['a fully faded colour', { backgroundMode: 'solid', backgroundOpacity: 0 }, 'rgba(255, 45, 63, 0)'],
    ['transparent, whatever the colours', { backgroundMode: 'transparent' }, 'transparent'],
  ])('draws %s', (_name, change, background) => {
    expect(floatingCardBackground({ ...DEFAULT_FLOATING_STYLE, ...change })).toBe(background);
  });
});
