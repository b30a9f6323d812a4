import { describe, expect, it } from 'vitest';
import { lineAnimationStart } from './lineAnimation';

describe('the line animation', () => {
  it.each([
    [60, { opacity: 0.7, dashOffset: 40, duration: 0.22, perSecond: 10 }],
    [3, { opacity: 0.7, dashOffset: 40, duration: 0.22, perSecond: 10 }],
    [2, { opacity: 0.7, dashOffset: 500, duration: 0.36 }],
    [1, { opacity: 0, dashOffset: 500, duration: 0.36 }],
  ])('with %i samples starts from %o on a line 500 long', (count, start) => {
    expect(lineAnimationStart(count, 500)).toEqual(start);
  });
});
