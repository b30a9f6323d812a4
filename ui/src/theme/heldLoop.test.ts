import { afterEach, describe, expect, it, vi } from 'vitest';
import { heldLoop, heldValues } from './heldLoop';
import { reducedMotion } from '../testing/manualFrames';

const LINEAR: [number, number, number, number] = [0, 0, 1, 1];

/** The keyframes rule a running loop's animation names, as the page's style holds it. */
function keyframesOf(element: HTMLElement): string {
  const name = element.style.animationName || element.style.animation.split(' ')[0];
  const rule = Array.from(document.head.querySelectorAll('style'))
    .map((style) => style.textContent ?? '')
    .find((text) => text.startsWith(`@keyframes ${name} `));
  if (!rule) throw new Error(`no keyframes named ${name}`);
  return rule;
}

afterEach(() => vi.unstubAllGlobals());

describe('the values of a held swing', () => {
  it('holds each value for an equal share of the swing, the far one across the turn', () => {
    expect(heldValues((p) => String(p), { ease: LINEAR, steps: 2 })).toEqual([
      { offset: 0, value: '0' },
      { offset: 1 / 3, value: '0.5' },
      { offset: 2 / 3, value: '1' },
      { offset: 1, value: '1' },
    ]);
  });

  it('follows the ease between the resting and the far value', () => {
    const values = heldValues((p) => p.toFixed(2), { ease: [0.37, 0, 0.63, 1], steps: 4 }).map((held) =>
      Number(held.value),
    );
    expect(values[2]).toBeCloseTo(0.5, 2);
    expect(values[1]).toBeLessThan(0.25); // slow out of rest
    expect(values[3]).toBeGreaterThan(0.75); // slow into the far value
  });
});

describe('a held loop', () => {
  it('runs as a style sheet animation there and back, each value held to the next', () => {
    reducedMotion(false);
    const element = document.createElement('span');
    heldLoop(element, 'opacity', (p) => String(p), { duration: 0.9, ease: LINEAR, steps: 2 });
    expect(element.style.animation).toMatch(/^held-\w+ 0\.9s linear infinite alternate$/);
    expect(keyframesOf(element)).toContain(
      '0% { opacity: 0; animation-timing-function: step-end; } 33.3333% { opacity: 0.5;',
    );
  });

  it('shares one rule between loops of the same values and stops by itself alone', () => {
    reducedMotion(false);
    const [first, second] = [document.createElement('span'), document.createElement('span')];
    const loop = { duration: 1, ease: LINEAR, steps: 3 };
    const stopFirst = heldLoop(first, 'transform', (p) => `scale(${1 + p / 10})`, loop);
    heldLoop(second, 'transform', (p) => `scale(${1 + p / 10})`, loop);
    const rules = document.head.querySelectorAll('style').length;
    heldLoop(document.createElement('span'), 'transform', (p) => `scale(${1 + p / 10})`, loop);
    expect(document.head.querySelectorAll('style')).toHaveLength(rules);
    stopFirst?.();
    expect(first.style.animation).toBe('');
    expect(second.style.animation).not.toBe('');
  });

  it.each([
    ['reduced motion is asked for', true, document.createElement('span')],
    ['there is no element', false, null],
  ])('runs nothing when %s', (_, reduced, element) => {
    reducedMotion(reduced);
    expect(heldLoop(element, 'opacity', String, { duration: 1, ease: LINEAR, steps: 3 })).toBeNull();
    expect(element?.style.animation ?? '').toBe('');
  });
});
