import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bezier } from './easing';
import { heldCycle, heldLoop, heldLoopTogether, swingValues } from './heldLoop';
import { reducedMotion } from '../testing/manualFrames';

const LINEAR: [number, number, number, number] = [0, 0, 1, 1];

function pageHidden(hidden: boolean) {
  Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}

beforeEach(() => {
  vi.useFakeTimers();
  reducedMotion(false);
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete (document as { hidden?: boolean }).hidden;
});

describe('the values of a held swing', () => {
  it('go from rest to the far value along the ease', () => {
    expect(swingValues((p) => String(p), { ease: LINEAR, stepsEachWay: 2 })).toEqual(['0', '0.5', '1']);
    const sineInOut = { ease: [0.37, 0, 0.63, 1] as Bezier, stepsEachWay: 4 };
    const eased = swingValues((p) => p.toFixed(2), sineInOut).map(Number);
    expect(eased[2]).toBeCloseTo(0.5, 2);
    expect(eased[1]).toBeLessThan(0.25); // slow out of rest
    expect(eased[3]).toBeGreaterThan(0.75); // slow into the far value
  });

  it('make a cycle there and back, each value an equal share and both ends across their turns', () => {
    expect(heldCycle((p) => String(p), { duration: 0.9, ease: LINEAR, stepsEachWay: 2 })).toEqual([
      { value: '0', ms: 600 },
      { value: '0.5', ms: 300 },
      { value: '1', ms: 600 },
      { value: '0.5', ms: 300 },
    ]);
  });
});

describe('a held loop', () => {
  const loop = { duration: 0.9, ease: LINEAR, stepsEachWay: 2 };

  it('shows each value for its time, endlessly, and leaves the element to its style sheet when stopped', () => {
    const element = document.createElement('span');
    const seen = () => element.style.opacity;
    const stop = heldLoop(element, 'opacity', (p) => String(p), loop);
    const shown = [seen()];
    for (const ms of [600, 300, 600, 300, 600]) {
      vi.advanceTimersByTime(ms - 1);
      expect(seen()).toBe(shown.at(-1));
      vi.advanceTimersByTime(1);
      shown.push(seen());
    }
    expect(shown).toEqual(['0', '0.5', '1', '0.5', '0', '0.5']);
    stop();
    expect(seen()).toBe('');
    vi.advanceTimersByTime(5000);
    expect(seen()).toBe('');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('waits while the page is hidden and goes on when it shows again', () => {
    const element = document.createElement('span');
    heldLoop(element, 'opacity', (p) => String(p), loop);
    pageHidden(true);
    vi.advanceTimersByTime(600);
    expect(vi.getTimerCount()).toBe(0);
    const held = element.style.opacity;
    vi.advanceTimersByTime(5000);
    expect(element.style.opacity).toBe(held);
    pageHidden(false);
    expect(vi.getTimerCount()).toBe(1);
    vi.advanceTimersByTime(300);
    expect(element.style.opacity).not.toBe(held);
  });

  it('stops at once when reduced motion is switched on while it runs, and goes on when it is off again', () => {
    const element = document.createElement('span');
    heldLoop(element, 'opacity', (p) => String(p), loop);
    vi.advanceTimersByTime(600);
    expect(element.style.opacity).toBe('0.5');
    reducedMotion(true);
    expect(element.style.opacity).toBe('');
    expect(vi.getTimerCount()).toBe(0);
    vi.advanceTimersByTime(5000);
    expect(element.style.opacity).toBe('');
    reducedMotion(false);
    expect(element.style.opacity).toBe('0');
    vi.advanceTimersByTime(600);
    expect(element.style.opacity).toBe('0.5');
  });

  it('started while reduced motion is asked for, waits until it is switched off', () => {
    reducedMotion(true);
    const element = document.createElement('span');
    const stop = heldLoop(element, 'opacity', (p) => String(p), loop);
    expect(vi.getTimerCount()).toBe(0);
    reducedMotion(false);
    expect(element.style.opacity).toBe('0');
    stop();
    reducedMotion(true);
    reducedMotion(false);
    expect(element.style.opacity).toBe('');
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    ['reduced motion is asked for', true, document.createElement('span')],
    ['there is no element', false, null],
  ])('runs nothing when %s, and its stop is safe to call', (_, reduced, element) => {
    reducedMotion(reduced);
    heldLoop(element, 'opacity', String, loop)();
    expect(element?.style.opacity ?? '').toBe('');
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('swings held together', () => {
  it('step on one timer, each step changing every element, and all rest when stopped', () => {
    const dot = document.createElement('span');
    const halo = document.createElement('span');
    const stop = heldLoopTogether(
      [
        { element: dot, property: 'transform', valueAt: (p) => `scale(${1 + p})` },
        { element: null, property: 'opacity', valueAt: String },
        { element: halo, property: 'opacity', valueAt: String },
      ],
      { duration: 0.9, ease: LINEAR, stepsEachWay: 2 },
    );
    expect(vi.getTimerCount()).toBe(1);
    const seen = () => [dot.style.transform, halo.style.opacity];
    expect(seen()).toEqual(['scale(1)', '0']);
    vi.advanceTimersByTime(600);
    expect(seen()).toEqual(['scale(1.5)', '0.5']);
    expect(vi.getTimerCount()).toBe(1);
    stop();
    expect(seen()).toEqual(['', '']);
    expect(vi.getTimerCount()).toBe(0);
  });
});
