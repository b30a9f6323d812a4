import { act, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_FLOATING_STYLE, FLOATING_TEMPLATES } from '../floating-style/floatingStyle';
import { FLOATING_SETTINGS_KEY } from '../floating-style/storage';
import { EVENTS } from '../native/eventNames';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import { unmountAll } from '../testing/unmountAll';
import { FloatingView } from './FloatingView';

// The card's drawn parts besides the number: its two buttons and its leading icon, wrapped so
// that every time one is drawn is written down.
const { drawn } = vi.hoisted(() => ({ drawn: [] as string[] }));
vi.mock(import('./FloatingActions'), async (original) => {
  const { FloatingActions } = await original();
  return { FloatingActions: () => (drawn.push('buttons'), FloatingActions()) };
});
vi.mock(import('../floating-style/iconGlyphs'), async (original) => {
  const { ICON_GLYPHS } = await original();
  const recorded = Object.fromEntries(
    Object.entries(ICON_GLYPHS).map(([name, Glyph]) => [
      name,
      (props: object) => (drawn.push('icon'), <Glyph {...props} />),
    ]),
  );
  return { ICON_GLYPHS: recorded as typeof ICON_GLYPHS };
});

let fake: FakeBridge;
beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  fake = installFakeBridge();
  localStorage.setItem(
    FLOATING_SETTINGS_KEY,
    JSON.stringify({ ...DEFAULT_FLOATING_STYLE, iconStyle: 'heart' }),
  );
});
afterEach(() => {
  unmountAll();
  removeFakeBridge();
  localStorage.clear();
  vi.restoreAllMocks();
});

const sample = (bpm: number) => ({ bpm, timestamp_ms: 1_700_000_000_000, device_id: 'AA' });

describe('what a change redraws on the live card', () => {
  it.each<[string, string[], () => void]>([
    ['a sample with a new value', [], () => fake.send(EVENTS.heartRate, sample(91))],
    [
      'the link lost',
      ['icon'],
      () => fake.send(EVENTS.connectionState, { state: 'Disconnected', device_id: 'AA', message: null }),
    ],
    ['a new style', ['icon'], () => fake.send(EVENTS.floatingSettings, FLOATING_TEMPLATES.mini)],
  ])('%s redraws %j besides the number', async (_, expected, change) => {
    render(<FloatingView />);
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    act(() => fake.send(EVENTS.heartRate, sample(88)));
    drawn.length = 0;
    act(change);
    expect(drawn.sort()).toEqual(expected);
  });

  it('shows each new value', async () => {
    const { container } = render(<FloatingView />);
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    for (const bpm of [88, 91, 90]) {
      act(() => fake.send(EVENTS.heartRate, sample(bpm)));
      expect(container.querySelector('strong')!.textContent).toBe(String(bpm));
    }
  });
});
