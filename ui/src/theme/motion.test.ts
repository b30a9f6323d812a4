import { afterEach, describe, expect, it } from 'vitest';
import { pulse, startKeyframes } from './motion';
import { reducedMotion, useManualFrames } from '../testing/manualFrames';

const LINEAR: [number, number, number, number] = [0, 0, 1, 1];

const frames = useManualFrames();
const { frameAt } = frames;

function pageHidden(hidden: boolean) {
  Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}
afterEach(() => void delete (document as { hidden?: boolean }).hidden);

const boxes = (count: number) => Array.from({ length: count }, () => document.createElement('div'));

describe('startKeyframes', () => {
  it('shows the first keyframe before any frame, so an entrance never flashes at rest', () => {
    const [box] = boxes(1);
    startKeyframes(box, { opacity: [0, 1], transform: ['translateY(10px)', 'translateY(0px)'] }, {
      duration: 0.3,
    });
    expect(box.style.opacity).toBe('0');
    expect(box.style.transform).toBe('translateY(10px)');
  });

  it('holds each element until its own delay, then moves it along the ease', () => {
    const [first, second] = boxes(2);
    startKeyframes([first, second], { opacity: [0, 1] }, {
      duration: 0.2,
      ease: LINEAR,
      delay: (index) => index * 0.1,
    });
    frameAt(1000);
    frameAt(1100);
    expect(first.style.opacity).toBe('0.5');
    expect(second.style.opacity).toBe('0');
    frameAt(1200);
    expect(second.style.opacity).toBe('0.5');
  });

  it('gives every element back to its style sheet at the end and asks for no more frames', () => {
    const [first, second] = boxes(2);
    first.style.color = 'red';
    startKeyframes([first, second], { opacity: [0, 1], transform: ['scale(0.98)', 'scale(1)'] }, {
      duration: 0.2,
      delay: (index) => index * 0.05,
    });
    frameAt(0);
    frameAt(400);
    for (const box of [first, second]) {
      expect(box.style.opacity).toBe('');
      expect(box.style.transform).toBe('');
    }
    expect(first.style.color).toBe('red');
    expect(frames.isWaiting()).toBe(false);
  });

  it('is not smoothed by a transition of the style sheet while it runs, which it gets back at the end', () => {
    const button = document.createElement('button');
    pulse(button);
    expect(button.style.transition).toBe('none');
    frameAt(0);
    frameAt(100);
    expect(button.style.transition).toBe('none');
    frameAt(300);
    expect(button.style.transition).toBe('');
    expect(button.style.transform).toBe('');
  });

  it('stopped, it gives its elements back to their style sheet at once and asks for no more frames', () => {
    const [box] = boxes(1);
    const stop = startKeyframes(box, { opacity: [0, 1] }, { duration: 0.2, ease: LINEAR });
    frameAt(0);
    frameAt(100);
    stop();
    expect(box.style.opacity).toBe('');
    expect(box.style.transition).toBe('');
    expect(frames.isWaiting()).toBe(false);
  });

  it.each([
    ['started while the page is hidden', () => pageHidden(true), () => {}],
    ['hidden while it runs', () => {}, () => pageHidden(true)],
  ])('%s, it jumps to its end and asks for no frame (a hidden page is served none)', (_, before, during) => {
    before();
    const [first, second] = boxes(2);
    startKeyframes([first, second], { opacity: [0, 1] }, { duration: 0.2, delay: (index) => index * 0.1 });
    frameAt(0);
    during();
    for (const box of [first, second]) expect(box.style.opacity).toBe('');
    expect(frames.isWaiting()).toBe(false);
  });

  it.each([
    ['reduced motion is asked for', true, boxes(1)],
    ['there is no element', false, []],
  ])('does nothing when %s, and its stop is safe to call', (_, reduced, targets) => {
    reducedMotion(reduced);
    startKeyframes(targets, { opacity: [0, 1] }, { duration: 0.2 })();
    expect(targets[0]?.style.opacity ?? '').toBe('');
    expect(frames.isWaiting()).toBe(false);
  });
});
