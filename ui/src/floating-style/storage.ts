import { normalizeFloatingStyle } from './normalize';
import type { FloatingStyle } from './floatingStyle';

// All three windows share one origin, so one page-local storage serves them all.
export const FLOATING_SETTINGS_KEY = 'heart-rate-floating-settings';
export const FLOATING_TEMPLATE_KEY = 'heart-rate-floating-template';

/**
 * The stored style, repaired. A stored text that is not JSON is removed so that it cannot
 * fail again; the style then comes from the stored template name alone.
 */
export function loadFloatingStyle(): FloatingStyle {
  const stored = localStorage.getItem(FLOATING_SETTINGS_KEY);
  if (stored) {
    try {
      return normalizeFloatingStyle(JSON.parse(stored));
    } catch {
      localStorage.removeItem(FLOATING_SETTINGS_KEY);
    }
  }
  return normalizeFloatingStyle({ template: localStorage.getItem(FLOATING_TEMPLATE_KEY) });
}

/** Repairs, stores and returns the style. */
export function saveFloatingStyle(style: FloatingStyle): FloatingStyle {
  const repaired = normalizeFloatingStyle(style);
  localStorage.setItem(FLOATING_SETTINGS_KEY, JSON.stringify(repaired));
  localStorage.setItem(FLOATING_TEMPLATE_KEY, repaired.template);
  return repaired;
}
