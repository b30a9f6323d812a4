import { describe, expect, it } from 'vitest';
import { keyframeTrack } from './keyframeValue';

describe('a style value between two keyframes', () => {
  it.each([
    [0, 1, 0.25, '0.25'],
    ['translateY(10px) scale(0.992)', 'translateY(0px) scale(1)', 0.5, 'translateY(5px) scale(0.996)'],
    ['translateY(-8px)', 'translateY(0px)', 0.25, 'translateY(-6px)'],
    ['120px', '200px', 1, '200px'],
    ['matrix(1.08, 0, 0, 1.08, 0, 0)', 'matrix(1, 0, 0, 1, 0, 0)', 0.5, 'matrix(1.04, 0, 0, 1.04, 0, 0)'],
    ['scale(.5)', 'scale(1)', 0.5, 'scale(0.75)'],
    ['1e-3', '1', 0, '0.001'],
  ])('%s to %s at %s is %s', (from, to, progress, expected) => {
    expect(keyframeTrack([from, to])(progress)).toBe(expected);
  });

  it('switches half way between values of different shapes', () => {
    const track = keyframeTrack(['none', 'scale(1)']);
    expect(track(0.49)).toBe('none');
    expect(track(0.5)).toBe('scale(1)');
    expect(keyframeTrack(['matrix(1, 0, 0, 1, 0, 0)', 'scale(1)'])(0.2)).toBe('matrix(1, 0, 0, 1, 0, 0)');
  });
});

describe('a value along evenly spaced keyframes', () => {
  const pulse = keyframeTrack(['scale(0.98)', 'scale(1.02)', 'scale(1)']);
  it.each([
    [0, 'scale(0.98)'],
    [0.25, 'scale(1)'],
    [0.5, 'scale(1.02)'],
    [0.75, 'scale(1.01)'],
    [1, 'scale(1)'],
    [1.2, 'scale(1)'],
    [-0.1, 'scale(0.98)'],
  ])('at %s it is %s', (progress, expected) => {
    expect(pulse(progress)).toBe(expected);
  });

  it('a single keyframe is the value throughout', () => {
    expect(keyframeTrack([0.4])(0.7)).toBe('0.4');
  });
});
