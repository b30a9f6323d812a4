import { useLayoutEffect, useState } from 'react';
import { Monitor, Moon, Sun, type LucideIcon } from 'lucide-react';
import {
  DARK_SCHEME_QUERY,
  applyThemeMode,
  effectiveAppearance,
  readStoredThemeMode,
  type ThemeMode,
} from './themeMode';
import { useMediaQuery } from './useMediaQuery';
import './theme-switcher.css';

const OPTIONS: { mode: ThemeMode; label: string; Icon: LucideIcon }[] = [
  { mode: 'system', label: '跟随', Icon: Monitor },
  { mode: 'light', label: '亮色', Icon: Sun },
  { mode: 'dark', label: '深色', Icon: Moon },
];

const APPEARANCE_LABEL = { light: '亮色', dark: '深色' } as const;

export function ThemeSwitcher() {
  const [mode, setMode] = useState(readStoredThemeMode);
  const systemIsDark = useMediaQuery(DARK_SCHEME_QUERY);
  // Shown again after the settings close: re-apply what was stored, before the first paint.
  useLayoutEffect(() => applyThemeMode(mode), []);

  const choose = (chosen: ThemeMode) => {
    setMode(chosen);
    applyThemeMode(chosen);
  };
  const appearance = APPEARANCE_LABEL[effectiveAppearance(mode, systemIsDark)];

  return (
    <div className="theme-switcher" role="group" aria-label="外观模式">
      {OPTIONS.map(({ mode: option, label, Icon }) => (
        <button
          key={option}
          type="button"
          className="theme-option"
          data-active={option === mode}
          aria-pressed={option === mode}
          title={option === 'system' ? `跟随系统：${appearance}` : label}
          onClick={() => choose(option)}
        >
          <Icon aria-hidden="true" />
          {label}
        </button>
      ))}
    </div>
  );
}
