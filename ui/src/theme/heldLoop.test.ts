import { afterEach, describe, expect, it, vi } from 'vitest';
import { REDUCED_MOTION_QUERY } from './motion';
import { heldLoop } from './heldLoop';

const LINEAR: [number, number, number, number] = [0, 0, 1, 1];

function animatable() {
  const animate = vi.fn((_keyframes: Keyframe[], _options: KeyframeAnimationOptions) => ({}) as Animation);
  return { element: { animate } as unknown as Element, animate };
}

function reducedMotion(reduced: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({ matches: reduced && query === REDUCED_MOTION_QUERY }));
}

afterEach(() => vi.unstubAllGlobals());

describe('a held loop', () => {
  it('holds each value for an equal share of the swing, the far one across the turn', () => {
    reducedMotion(false);
    const { element, animate } = animatable();
    heldLoop(element, 'opacity', (p) => String(p), { duration: 0.9, ease: LINEAR, steps: 2 });
    const [keyframes, options] = animate.mock.calls[0];
    expect(keyframes).toEqual([
      { offset: 0, opacity: '0', easing: 'step-end' },
      { offset: 1 / 3, opacity: '0.5', easing: 'step-end' },
      { offset: 2 / 3, opacity: '1', easing: 'step-end' },
      { offset: 1, opacity: '1' },
    ]);
    expect(options).toEqual({ duration: 900, iterations: Infinity, direction: 'alternate' });
  });

  it('follows the ease between the resting and the far value', () => {
    reducedMotion(false);
    const { element, animate } = animatable();
    heldLoop(element, 'opacity', (p) => p.toFixed(2), {
      duration: 1,
      ease: [0.37, 0, 0.63, 1],
      steps: 4,
    });
    const values = animate.mock.calls[0][0].map((keyframe) => Number(keyframe.opacity));
    expect(values[2]).toBeCloseTo(0.5, 2);
    expect(values[1]).toBeLessThan(0.25); // slow out of rest
    expect(values[3]).toBeGreaterThan(0.75); // slow into the far value
  });

  it.each([
    ['reduced motion is asked for', true, animatable().element],
    ['the element cannot animate', false, {} as Element],
    ['there is no element', false, null],
  ])('runs nothing when %s', (_, reduced, element) => {
    reducedMotion(reduced);
    expect(heldLoop(element, 'opacity', String, { duration: 1, ease: LINEAR, steps: 3 })).toBeNull();
  });
});
