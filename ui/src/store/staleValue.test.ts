import { describe, expect, it } from 'vitest';
import { staleAge, untilAgeChanges } from './staleValue';

describe('the stale value rule', () => {
  it.each([
    ['just arrived', 0, null],
    ['a moment short of five seconds', 4999, null],
    ['five seconds on', 5000, 5],
    ['well into the silence', 12_999, 12],
    ['a page clock that went back', -3000, null],
  ])('%s: %i ms old reads %s', (_, age, expected) => {
    expect(staleAge(1_000_000, 1_000_000 + age)).toBe(expected);
  });

  it.each([
    ['fresh: at the moment it goes stale', 1200, 3800],
    ['stale: when the next whole second begins', 7300, 700],
    ['stale on a whole second: a full second on', 8000, 1000],
  ])('the next answer is due %s', (_, age, wait) => {
    expect(untilAgeChanges(1_000_000, 1_000_000 + age)).toBe(wait);
  });
});
