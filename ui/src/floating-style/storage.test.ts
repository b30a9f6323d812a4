import { afterEach, describe, expect, it } from 'vitest';
import { DEFAULT_FLOATING_STYLE, FLOATING_TEMPLATES } from './floatingStyle';
import {
  FLOATING_SETTINGS_KEY,
  FLOATING_TEMPLATE_KEY,
  loadFloatingStyle,
  saveFloatingStyle,
} from './storage';

afterEach(() => localStorage.clear());

describe('loading the stored style', () => {
  it('gives the defaults when nothing is stored', () => {
    expect(loadFloatingStyle()).toEqual(DEFAULT_FLOATING_STYLE);
  });

  it('repairs a stored record', () => {
    localStorage.setItem(FLOATING_SETTINGS_KEY, JSON.stringify({ fontSize: 70, textColor: 'red' }));
    expect(loadFloatingStyle()).toEqual({ ...DEFAULT_FLOATING_STYLE, fontSize: 64 });
  });

  it('takes only the name from the template key, not the mini values', () => {
    localStorage.setItem(FLOATING_TEMPLATE_KEY, 'mini');
    expect(loadFloatingStyle()).toEqual({ ...DEFAULT_FLOATING_STYLE, template: 'mini' });
  });

  it('prefers the stored record over the template key', () => {
    localStorage.setItem(FLOATING_SETTINGS_KEY, JSON.stringify({ template: 'standard' }));
    localStorage.setItem(FLOATING_TEMPLATE_KEY, 'mini');
    expect(loadFloatingStyle().template).toBe('standard');
  });

  it('removes a stored text that is not JSON and falls back to the template key', () => {
    localStorage.setItem(FLOATING_SETTINGS_KEY, '{"fontSize": 30');
    localStorage.setItem(FLOATING_TEMPLATE_KEY, 'mini');
    expect(loadFloatingStyle()).toEqual({ ...DEFAULT_FLOATING_STYLE, template: 'mini' });
    expect(localStorage.getItem(FLOATING_SETTINGS_KEY)).toBeNull();
  });

  it('ignores an unknown template name', () => {
    localStorage.setItem(FLOATING_TEMPLATE_KEY, 'huge');
    expect(loadFloatingStyle()).toEqual(DEFAULT_FLOATING_STYLE);
  });
});

describe('saving the style', () => {
  it('stores the repaired record and its template name, and returns the record', () => {
    const saved = saveFloatingStyle({ ...FLOATING_TEMPLATES.mini, fontSize: 99, unitSize: 20 });
    expect(saved).toEqual({ ...FLOATING_TEMPLATES.mini, fontSize: 64 });
    expect(localStorage.getItem(FLOATING_SETTINGS_KEY)).toBe(JSON.stringify(saved));
    expect(localStorage.getItem(FLOATING_TEMPLATE_KEY)).toBe('mini');
  });

  it('loads back what it saved', () => {
    const saved = saveFloatingStyle({ ...DEFAULT_FLOATING_STYLE, backgroundMode: 'transparent' });
    expect(loadFloatingStyle()).toEqual(saved);
  });
});
