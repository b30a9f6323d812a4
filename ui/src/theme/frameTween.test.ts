import { describe, expect, it, vi } from 'vitest';
import { EASE } from './easing';
import { tween } from './frameTween';
import { reducedMotion, useManualFrames } from '../testing/manualFrames';

const frames = useManualFrames();
const { frameAt } = frames;

describe('tween', () => {
  it('starts at 0, eases through the middle and ends exactly at 1, then asks for no frame', () => {
    const steps: number[] = [];
    tween(0.2, EASE.quadOut, (progress) => steps.push(progress));
    for (const ms of [1000, 1100, 1180, 1250]) frameAt(ms);
    expect(steps[0]).toBe(0);
    expect(steps[1]).toBeGreaterThan(0.5); // ease-out: past half way at half the time
    expect(steps[2]).toBeLessThan(1);
    expect(steps[3]).toBe(1);
    expect(frames.isWaiting()).toBe(false);
  });

  it('a frame late past the end jumps straight to the end', () => {
    const steps: number[] = [];
    tween(0.2, EASE.quadOut, (progress) => steps.push(progress));
    frameAt(0);
    frameAt(5000);
    expect(steps).toEqual([0, 1]);
  });

  it('stopped, it steps no more', () => {
    const steps: number[] = [];
    const stop = tween(0.2, EASE.quadOut, (progress) => steps.push(progress));
    frameAt(0);
    stop();
    frameAt(100);
    expect(steps).toEqual([0]);
  });

  it.each([
    ['30th of a second unless told', undefined, 8],
    ['tenth of a second when told 10', 10, 4],
  ])('draws at most one step per %s, still ending exactly at 1', (_, perSecond, most) => {
    const steps: number[] = [];
    tween(0.2, EASE.quadOut, (progress) => steps.push(progress), perSecond);
    // A display at 60 frames a second.
    for (let ms = 0; ms <= 200; ms += 1000 / 60) frameAt(ms);
    frameAt(201);
    expect(steps.length).toBeLessThanOrEqual(most);
    expect(steps.at(-1)).toBe(1);
    expect(frames.isWaiting()).toBe(false);
  });

  it('leaves out a step that would show for less than half a step before the end', () => {
    const steps: number[] = [];
    tween(0.22, EASE.quadOut, (progress) => steps.push(progress), 10);
    for (let ms = 0; ms <= 240; ms += 1000 / 60) frameAt(ms);
    // Steps at 0 and 0.1 s; the one due at 0.2 s would stand for 0.02 s before the end.
    expect(steps).toHaveLength(3);
    expect(steps.at(-1)).toBe(1);
  });

  it('does nothing when the user asked for reduced motion', () => {
    reducedMotion(true);
    const step = vi.fn();
    tween(0.2, EASE.quadOut, step);
    frameAt(0);
    expect(step).not.toHaveBeenCalled();
  });
});
