import { fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, removeFakeBridge, type FakeBridge } from '../testing/fakeBridge';
import {
  DEFAULT_FLOATING_STYLE,
  FLOATING_TEMPLATES,
  type FloatingStyle,
} from '../floating-style/floatingStyle';
import { FLOATING_SETTINGS_KEY, FLOATING_TEMPLATE_KEY } from '../floating-style/storage';
import { EVENTS } from '../native/eventNames';
import { FloatingSettingsView } from './FloatingSettingsView';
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

function renderSettings(stored?: Partial<FloatingStyle>) {
  if (stored) {
    localStorage.setItem(FLOATING_SETTINGS_KEY, JSON.stringify({ ...DEFAULT_FLOATING_STYLE, ...stored }));
  }
  return render(<FloatingSettingsView />);
}

const button = (name: string) => screen.getByRole('button', { name });
const pressed = (name: string) => button(name).getAttribute('aria-pressed');
const storedStyle = (): FloatingStyle => JSON.parse(localStorage.getItem(FLOATING_SETTINGS_KEY)!);
const lastEmitted = () => fake.emitted.at(-1)!;

describe('applying a change', () => {
  it('stores the repaired style, tells every window and redraws', () => {
    renderSettings();
    fireEvent.click(button('单位'));
    const expected = { ...DEFAULT_FLOATING_STYLE, showUnit: false };
    expect(storedStyle()).toEqual(expected);
    expect(localStorage.getItem(FLOATING_TEMPLATE_KEY)).toBe('standard');
    expect(fake.emitted).toEqual([{ event: EVENTS.floatingSettings, payload: expected }]);
    expect(pressed('单位')).toBe('false');
  });

  it('applies a slider on every step, with its fill position', () => {
    renderSettings();
    const slider = screen.getByRole('slider', { name: '字号大小' });
    expect(slider.style.getPropertyValue('--range-progress')).toBe(`${((44 - 18) / 46) * 100}%`);
    fireEvent.change(slider, { target: { value: '50' } });
    fireEvent.change(slider, { target: { value: '64' } });
    expect(fake.emitted.map(({ payload }) => (payload as FloatingStyle).fontSize)).toEqual([50, 64]);
    expect(slider.style.getPropertyValue('--range-progress')).toBe('100%');
  });

  it.each([
    ['图标大小', 'iconSize', '10', 10],
    ['背景宽度', 'backgroundWidth', '120', 120],
    ['背景高度', 'backgroundHeight', '40', 40],
    ['圆角', 'radius', '0', 0],
  ])('sets %s through its slider', (name, field, value, applied) => {
    renderSettings();
    fireEvent.change(screen.getByRole('slider', { name }), { target: { value } });
    expect(storedStyle()).toMatchObject({ [field]: applied });
  });

  it('reads the stored style once, when first shown', () => {
    renderSettings({ fontSize: 30 });
    localStorage.setItem(FLOATING_SETTINGS_KEY, JSON.stringify({ fontSize: 60 }));
    fireEvent.click(button('LIVE'));
    expect(storedStyle()).toMatchObject({ fontSize: 30, showStatus: false });
  });
});

describe('templates and modules', () => {
  it('resets a chosen text colour when the Mini preset is clicked', () => {
    renderSettings();
    fireEvent.click(button('字体颜色 #ff2d3f'));
    expect(storedStyle()).toMatchObject({ textColor: '#ff2d3f', bpmColor: '#ff2d3f' });
    fireEvent.click(screen.getByRole('button', { name: /^Mini/ }));
    expect(storedStyle()).toEqual(FLOATING_TEMPLATES.mini);
    expect(screen.getByRole('button', { name: /^Mini/ }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByRole('button', { name: /^标准/ }).getAttribute('aria-pressed')).toBe('false');
  });

  it('brings the icon back as a heart, not as the icon it had', () => {
    renderSettings({ iconStyle: 'bolt' });
    expect(pressed('图标')).toBe('true');
    fireEvent.click(button('图标'));
    expect(storedStyle().iconStyle).toBe('none');
    expect(pressed('图标')).toBe('false');
    fireEvent.click(button('图标'));
    expect(storedStyle().iconStyle).toBe('heart');
    expect(pressed('心率')).toBe('true');
  });

  it.each([
    ['LIVE', 'showStatus'],
    ['心率数字', 'showHeartRate'],
    ['单位', 'showUnit'],
  ])('toggles %s both ways', (name, field) => {
    renderSettings();
    fireEvent.click(button(name));
    expect(storedStyle()).toMatchObject({ [field]: false });
    fireEvent.click(button(name));
    expect(storedStyle()).toMatchObject({ [field]: true });
  });

  it('chooses an icon type', () => {
    renderSettings();
    fireEvent.click(button('闪电'));
    expect(storedStyle().iconStyle).toBe('bolt');
    expect(pressed('闪电')).toBe('true');
    expect(pressed('图标')).toBe('true');
  });

  it('restores the standard defaults', () => {
    renderSettings({ ...FLOATING_TEMPLATES.mini, textColor: '#171717' });
    fireEvent.click(button('恢复默认'));
    expect(storedStyle()).toEqual(DEFAULT_FLOATING_STYLE);
    expect(lastEmitted().payload).toEqual(DEFAULT_FLOATING_STYLE);
  });
});

describe('colours', () => {
  it('gives every part of the card the chosen text colour', () => {
    renderSettings({ bpmColor: '#123456' });
    fireEvent.click(button('字体颜色 #18a957'));
    expect(storedStyle()).toMatchObject({
      textColor: '#18a957',
      bpmColor: '#18a957',
      iconColor: '#18a957',
      unitColor: '#18a957',
    });
  });

  it('marks a text swatch active ignoring case, and the custom swatch otherwise', () => {
    renderSettings({ textColor: '#8E8E93' });
    expect(pressed('字体颜色 #8e8e93')).toBe('true');
    fireEvent.input(screen.getByLabelText('自定义字体颜色'), { target: { value: '#336699' } });
    expect(storedStyle().textColor).toBe('#336699');
    expect(pressed('字体颜色 #8e8e93')).toBe('false');
    expect(screen.getByTitle('自定义字体颜色').dataset.active).toBe('true');
  });

  it('makes a gradient card solid and opaque when a colour swatch is chosen', () => {
    renderSettings({ backgroundMode: 'gradient', backgroundOpacity: 40 });
    fireEvent.click(button('背景色 #ffffff'));
    expect(storedStyle()).toMatchObject({
      backgroundStart: '#ffffff',
      backgroundEnd: '#ffffff',
      backgroundMode: 'solid',
      backgroundOpacity: 100,
    });
    expect(pressed('背景色 #ffffff')).toBe('true');
  });

  it('keeps the colours when made transparent, then takes the custom colour as solid', () => {
    renderSettings();
    fireEvent.click(button('背景透明'));
    expect(storedStyle()).toMatchObject({
      backgroundMode: 'transparent',
      backgroundStart: '#ff2d3f',
      backgroundEnd: '#b9182b',
    });
    expect(pressed('背景透明')).toBe('true');
    expect(pressed('背景色 #ff2d3f')).toBe('false');
    expect(screen.getByTitle('自定义背景色').dataset.active).toBe('false');

    fireEvent.input(screen.getByLabelText('自定义背景色'), { target: { value: '#336699' } });
    expect(storedStyle()).toMatchObject({
      backgroundMode: 'solid',
      backgroundStart: '#336699',
      backgroundEnd: '#336699',
    });
    expect(pressed('背景透明')).toBe('false');
    expect(screen.getByTitle('自定义背景色').dataset.active).toBe('true');
  });

  it('shows the current colours in the pickers', () => {
    renderSettings({ textColor: '#ABCDEF', backgroundStart: '#191919' });
    expect((screen.getByLabelText('自定义字体颜色') as HTMLInputElement).value).toBe('#abcdef');
    expect((screen.getByLabelText('自定义背景色') as HTMLInputElement).value).toBe('#191919');
  });
});

describe('the title bar and footer', () => {
  it('moves the window from the title bar but not from the close button', () => {
    renderSettings();
    fireEvent.pointerDown(screen.getByText('悬浮窗设置'), { button: 0 });
    fireEvent.pointerDown(button('关闭'), { button: 0 });
    expect(fake.dragStarts).toBe(1);
  });

  it.each(['关闭', '完成'])('closes its own window with %s', (name) => {
    renderSettings();
    fireEvent.click(button(name));
    expect(fake.invocations).toEqual([
      { command: 'set_floating_settings_window_visible', args: { visible: false } },
    ]);
  });

  it('still works without the native side', () => {
    removeFakeBridge();
    renderSettings();
    fireEvent.click(button('完成'));
    fireEvent.click(button('LIVE'));
    expect(storedStyle().showStatus).toBe(false);
  });
});
