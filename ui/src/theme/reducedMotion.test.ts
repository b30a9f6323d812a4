import { afterEach, describe, expect, it, vi } from 'vitest';
import { REDUCED_MOTION_QUERY, motionAllowed } from './reducedMotion';

afterEach(() => vi.unstubAllGlobals());

describe('the reduced motion setting', () => {
  it('is one query list for the page, whose answer follows the system', () => {
    const list = { matches: false };
    const matchMedia = vi.fn(() => list);
    vi.stubGlobal('matchMedia', matchMedia);
    expect(motionAllowed()).toBe(true);
    list.matches = true;
    expect(motionAllowed()).toBe(false);
    expect(matchMedia).toHaveBeenCalledOnce();
    expect(matchMedia).toHaveBeenCalledWith(REDUCED_MOTION_QUERY);
  });
});
