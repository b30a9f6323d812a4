import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render } from '@testing-library/preact';
import { reducedMotion } from '../../testing/manualFrames';
import { unmountAll } from '../../testing/unmountAll';
import { ScanControls } from './ScanControls';

beforeEach(() => {
  vi.useFakeTimers();
  reducedMotion(false);
});
afterEach(() => {
  unmountAll();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

function controls(isScanning: boolean) {
  return (
    <ScanControls
      ref={null}
      isScanning={isScanning}
      message={null}
      onStartScan={() => {}}
      onStopScan={() => {}}
    />
  );
}

// A CSS animation repaints the page on every display frame, however few steps it holds; the
// wander sets its places on a timer, a tenth of a second each, and the page paints only those.
describe('the magnifier while a scan runs', () => {
  it('wanders through its places on a timer, holding each end of a quarter across both', () => {
    const { container } = render(controls(true));
    const glyph = container.querySelector<SVGElement>('.scan-glyph')!;
    const seen = [glyph.style.transform];
    for (let tenth = 0; tenth < 12; tenth++) {
      vi.advanceTimersByTime(100);
      seen.push(glyph.style.transform);
    }
    expect(seen).toEqual([
      'translate(0px, 0px) rotate(0deg)',
      'translate(1.75px, -1px) rotate(-3deg)',
      'translate(3.5px, -2px) rotate(-6deg)',
      'translate(3.5px, -2px) rotate(-6deg)',
      'translate(1.75px, -2.75px) rotate(-3deg)',
      'translate(0px, -3.5px) rotate(0deg)',
      'translate(0px, -3.5px) rotate(0deg)',
      'translate(-1.75px, -2.75px) rotate(3deg)',
      'translate(-3.5px, -2px) rotate(6deg)',
      'translate(-3.5px, -2px) rotate(6deg)',
      'translate(-1.75px, -1px) rotate(3deg)',
      'translate(0px, 0px) rotate(0deg)',
      'translate(0px, 0px) rotate(0deg)',
    ]);
  });

  it('rests when the scan ends, and never moves when reduced motion is asked for', () => {
    const { container, rerender } = render(controls(true));
    const glyph = container.querySelector<SVGElement>('.scan-glyph')!;
    vi.advanceTimersByTime(250);
    rerender(controls(false));
    expect(glyph.style.transform).toBe('');
    vi.advanceTimersByTime(2000);
    expect(glyph.style.transform).toBe('');

    reducedMotion(true);
    rerender(controls(true));
    vi.advanceTimersByTime(2000);
    expect(glyph.style.transform).toBe('');
  });
});
