import { useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import Monitor from 'lucide-react/icons/monitor';
import Moon from 'lucide-react/icons/moon';
import Sun from 'lucide-react/icons/sun';
import type { LucideIcon } from 'lucide-react';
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

// Arrow keys move the choice within the group, as in any set of radio buttons.
const ARROW_STEP: Record<string, number> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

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

  const optionRefs = useRef<(HTMLButtonElement | null)[]>([]);
  const onKeyDown = (event: KeyboardEvent) => {
    const step = ARROW_STEP[event.key];
    if (step === undefined) return;
    event.preventDefault();
    const current = OPTIONS.findIndex((option) => option.mode === mode);
    const next = (current + step + OPTIONS.length) % OPTIONS.length;
    choose(OPTIONS[next].mode);
    optionRefs.current[next]?.focus();
  };

  return (
    <div className="theme-switcher" role="radiogroup" aria-label="外观模式" onKeyDown={onKeyDown}>
      {OPTIONS.map(({ mode: option, label, Icon }, index) => (
        <button
          key={option}
          ref={(element) => {
            optionRefs.current[index] = element;
          }}
          type="button"
          role="radio"
          className="theme-option"
          data-active={option === mode}
          aria-checked={option === mode}
          tabIndex={option === mode ? 0 : -1}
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
