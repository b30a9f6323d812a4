import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { render } from '@testing-library/preact';
import { reducedMotion } from '../../testing/manualFrames';
import { unmountAll } from '../../testing/unmountAll';
import { device } from '../../testing/devices';
import { DeviceRow } from './DeviceRow';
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

// A CSS animation repaints the page on every display frame, however few steps it holds: the
// device pane's endless motions set their held values on timers, and the page paints only those.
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

function row(busyText: string | null) {
  return (
    <DeviceRow
      device={device('AA', 'Polar H10')}
      index={0}
      isSelected
      busyText={busyText}
      connectDisabled={busyText !== null}
      onConnect={() => {}}
      onSelect={() => {}}
    />
  );
}

describe('the connect spinner', () => {
  it('turns through twelve held angles a turn of 0.9 s while the row connects', () => {
    const { container } = render(row('建立连接'));
    const spinner = container.querySelector<SVGElement>('.connect-spinner')!;
    const seen = [spinner.style.transform];
    for (let step = 0; step < 12; step++) {
      vi.advanceTimersByTime(75);
      seen.push(spinner.style.transform);
    }
    expect(seen).toEqual([...Array.from({ length: 12 }, (_, i) => `rotate(${30 * i}deg)`), 'rotate(0deg)']);
  });

  it('leaves no timer behind once the row is no longer busy', () => {
    const { container, rerender } = render(row('建立连接'));
    vi.advanceTimersByTime(300);
    rerender(row(null));
    expect(container.querySelector('.connect-spinner')).toBeNull();
    vi.runOnlyPendingTimers();
    expect(vi.getTimerCount()).toBe(0);
  });
});
