import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/preact';
import { installFakeBridge, removeFakeBridge } from '../testing/fakeBridge';
import { ThemeSwitcher } from './ThemeSwitcher';
import { THEME_STORAGE_KEY } from './themeMode';
import { unmountAll } from '../testing/unmountAll';

/** A system that prefers the dark scheme (or not). */
function systemPrefersDark(dark: boolean) {
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: dark && query === '(prefers-color-scheme: dark)',
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  unmountAll();
  removeFakeBridge();
  vi.unstubAllGlobals();
  document.documentElement.removeAttribute('data-theme');
});

const option = (label: string) => screen.getByRole('radio', { name: label });

describe('the theme switcher', () => {
  it.each([['blue'], [null]])('treats a stored %s as "system" and writes that back', (stored) => {
    if (stored !== null) localStorage.setItem(THEME_STORAGE_KEY, stored);
    render(<ThemeSwitcher />);
    expect(document.documentElement.dataset.theme).toBe('');
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe('system');
    expect(option('跟随').getAttribute('aria-checked')).toBe('true');
  });

  it('names the effective appearance in the follow button tooltip', () => {
    systemPrefersDark(true);
    localStorage.setItem(THEME_STORAGE_KEY, 'light');
    render(<ThemeSwitcher />);
    expect(document.documentElement.dataset.theme).toBe('light');
    expect(option('跟随').title).toBe('跟随系统：亮色');
    fireEvent.click(option('跟随'));
    expect(option('跟随').title).toBe('跟随系统：深色');
  });

  it('marks the page, stores the choice and asks the window to follow', () => {
    const bridge = installFakeBridge();
    const setTheme = vi.spyOn(bridge, 'setTheme').mockRejectedValue('refused');
    render(<ThemeSwitcher />);
    fireEvent.click(option('深色'));
    expect(document.documentElement.dataset.theme).toBe('dark');
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe('dark');
    expect(option('深色').getAttribute('aria-checked')).toBe('true');
    fireEvent.click(option('跟随'));
    expect(setTheme.mock.calls).toEqual([[null], ['dark'], [null]]);
  });

  it('moves the choice with the arrow keys, wrapping at both ends', () => {
    render(<ThemeSwitcher />);
    fireEvent.keyDown(option('跟随'), { key: 'ArrowLeft' });
    expect(option('深色').getAttribute('aria-checked')).toBe('true');
    expect(document.activeElement).toBe(option('深色'));
    fireEvent.keyDown(option('深色'), { key: 'ArrowRight' });
    expect(document.documentElement.dataset.theme).toBe('');
    expect([option('跟随').tabIndex, option('亮色').tabIndex]).toEqual([0, -1]);
  });
});
