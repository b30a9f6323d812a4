import { act, fireEvent, render } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import {
  DEFAULT_FLOATING_STYLE,
  FLOATING_TEMPLATES,
  type FloatingStyle,
  type IconStyle,
} from '../floating-style/floatingStyle';
import { FLOATING_SETTINGS_KEY } from '../floating-style/storage';
import { EVENTS } from '../native/eventNames';
import { FloatingView } from './FloatingView';
import { unmountAll } from '../testing/unmountAll';

let fake: FakeBridge;

beforeEach(() => {
  vi.spyOn(console, 'info').mockImplementation(() => {});
  fake = installFakeBridge();
});

afterEach(() => {
  unmountAll();
  removeFakeBridge();
  localStorage.clear();
  vi.restoreAllMocks();
});

async function renderCard(style?: Partial<FloatingStyle>) {
  if (style) {
    localStorage.setItem(FLOATING_SETTINGS_KEY, JSON.stringify({ ...DEFAULT_FLOATING_STYLE, ...style }));
  }
  const view = render(<FloatingView />);
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
  const shell = view.container.querySelector<HTMLElement>('.floating-shell')!;
  return { ...view, shell };
}

describe('the floating card view', () => {
  it('marks the page while shown and unmarks it when gone', async () => {
    const { unmount } = await renderCard();
    expect(document.documentElement.dataset.floatingWindow).toBe('true');
    expect(document.body.dataset.floatingWindow).toBe('true');
    expect(fake.debugLines[0]).toBe(`FloatingWindow mounted {"href":"${window.location.href}"}`);
    // Effect clean-ups of an unmounted tree run when the runtime next settles.
    act(() => unmount());
    expect(document.documentElement.dataset.floatingWindow).toBeUndefined();
    expect(document.body.dataset.floatingWindow).toBeUndefined();
    expect(fake.debugLines).toContain('FloatingWindow unmounted');
    expect(fake.listenerCount(EVENTS.heartRate)).toBe(0);
  });

  it('says WAIT with "--" at start and LIVE with the value after a measurement', async () => {
    const { shell } = await renderCard();
    expect(shell.querySelector('.floating-status')!.textContent).toBe('WAIT');
    expect(shell.querySelector('strong')!.textContent).toBe('--');
    expect(shell.querySelector('.floating-dot')!.classList.contains('live')).toBe(false);
    act(() => fake.send(EVENTS.heartRate, { bpm: 128, timestamp_ms: 1, device_id: 'X' }));
    expect(shell.querySelector('.floating-status')!.textContent).toBe('LIVE');
    expect(shell.querySelector('strong')!.textContent).toBe('128');
    expect(shell.querySelector('.floating-dot')!.classList.contains('live')).toBe(true);
  });

  it('carries the style as properties of the outer element', async () => {
    const { shell } = await renderCard({
      fontSize: 30,
      backgroundMode: 'solid',
      textColor: '#171717',
      bpmColor: '#222222',
    });
    expect(shell.style.getPropertyValue('--floating-font-size')).toBe('30px');
    expect(shell.style.getPropertyValue('--floating-font-weight')).toBe('900');
    expect(shell.style.getPropertyValue('--floating-unit-size')).toBe('13px');
    expect(shell.style.getPropertyValue('--floating-card-width')).toBe('190px');
    expect(shell.style.getPropertyValue('--floating-card-background')).toBe('rgba(255, 45, 63, 1)');
    expect(shell.style.getPropertyValue('--floating-text-color')).toBe('#171717');
    expect(shell.style.getPropertyValue('--floating-bpm-color')).toBe('#222222');
  });

  it('switches template when the settings page sends one', async () => {
    const { shell } = await renderCard();
    expect(shell.className).toBe('floating-shell template-standard');
    act(() => fake.send(EVENTS.floatingSettings, FLOATING_TEMPLATES.mini));
    expect(shell.className).toBe('floating-shell template-mini');
    expect(shell.querySelector('.floating-status')).toBeNull();
    expect(shell.querySelector('.floating-unit')).toBeNull();
  });

  it.each<[IconStyle, string | null]>([
    ['none', null],
    ['heart', 'lucide-heart-pulse'],
    ['activity', 'lucide-activity'],
    ['bolt', 'lucide-zap'],
    ['dot', 'lucide-circle'],
  ])('draws the icon style %s', async (iconStyle, glyph) => {
    const { shell } = await renderCard({ iconStyle });
    const icon = shell.querySelector('.floating-bpm .floating-leading-icon');
    if (glyph === null) {
      expect(icon).toBeNull();
    } else {
      expect(icon!.classList).toContain(glyph);
      expect(icon!.getAttribute('stroke-width')).toBe('2.4');
    }
  });

  it('shows the unit alone when the value is switched off', async () => {
    const { shell } = await renderCard({ showHeartRate: false });
    expect(shell.querySelector('.floating-bpm')!.textContent).toBe('BPM');
  });

  it('keeps an empty card draggable and its buttons when every module is off', async () => {
    const { shell } = await renderCard({ showStatus: false, showHeartRate: false, showUnit: false });
    expect(shell.querySelector('.floating-bpm')!.childElementCount).toBe(0);
    expect(shell.querySelectorAll('.floating-action')).toHaveLength(2);
    fireEvent.pointerDown(shell.querySelector('.floating-card')!, { button: 0 });
    expect(fake.dragStarts).toBe(1);
  });

  it('draws the defaults when the stored style is not JSON', async () => {
    localStorage.setItem(FLOATING_SETTINGS_KEY, 'not json');
    const { shell } = await renderCard();
    expect(shell.querySelector('strong')!.textContent).toBe('--');
    expect(shell.style.getPropertyValue('--floating-font-size')).toBe('44px');
  });
});

describe('the floating card buttons and dragging', () => {
  it.each([
    ['the value', '.floating-bpm strong', 0, 1],
    ['the status line', '.floating-status', 0, 1],
    ['the card with the secondary button', '.floating-card', 2, 0],
    ['the settings button', '.floating-settings-toggle', 0, 0],
    ['the close button', '.floating-close', 0, 0],
  ])('a press on %s (%s, button %i) starts %i window moves', async (_name, selector, button, moves) => {
    const { shell } = await renderCard();
    fireEvent.pointerDown(shell.querySelector(selector)!, { button });
    expect(fake.dragStarts).toBe(moves);
  });

  it('opens the settings window and closes the floating window', async () => {
    const { shell } = await renderCard();
    fireEvent.click(shell.querySelector('.floating-settings-toggle')!);
    fireEvent.click(shell.querySelector('.floating-close')!);
    expect(fake.invocations.filter(({ command }) => command.startsWith('set_floating'))).toEqual([
      { command: 'set_floating_settings_window_visible', args: { visible: true } },
      { command: 'set_floating_window_visible', args: { visible: false } },
    ]);
  });

  it('names its buttons', async () => {
    const { getByTitle } = await renderCard();
    expect(getByTitle('样式设置').className).toContain('floating-settings-toggle');
    expect(getByTitle('关闭悬浮窗').className).toContain('floating-close');
  });
});
