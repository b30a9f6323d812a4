import { nativeBridge } from '../native/bridge';

export type ThemeMode = 'system' | 'light' | 'dark';
export type Appearance = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'heart-rate-theme-mode';
export const DARK_SCHEME_QUERY = '(prefers-color-scheme: dark)';

const MODES: readonly string[] = ['system', 'light', 'dark'];

/** The stored choice; anything else, or storage that cannot be read, follows the system. */
export function readStoredThemeMode(): ThemeMode {
  try {
    const stored = window.localStorage.getItem(THEME_STORAGE_KEY);
    return stored !== null && MODES.includes(stored) ? (stored as ThemeMode) : 'system';
  } catch {
    return 'system';
  }
}

export function effectiveAppearance(mode: ThemeMode, systemIsDark: boolean): Appearance {
  if (mode !== 'system') return mode;
  return systemIsDark ? 'dark' : 'light';
}

/**
 * Marks the page, remembers the choice and asks the window to follow it. The page's own look
 * changes even when storage or the window refuse.
 */
export function applyThemeMode(mode: ThemeMode): void {
  document.documentElement.dataset.theme = mode === 'system' ? '' : mode;
  try {
    window.localStorage.setItem(THEME_STORAGE_KEY, mode);
  } catch {
    // Storage is unavailable: the choice lasts for this page only.
  }
  nativeBridge()
    ?.setTheme(mode === 'system' ? null : mode)
    .catch(() => {});
}
