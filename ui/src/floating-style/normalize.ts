import {
  BACKGROUND_MODES,
  DEFAULT_FLOATING_STYLE,
  FIELD_BOUNDS,
  FLOATING_TEMPLATE_NAMES,
  ICON_STYLES,
  UNIT_SIZE,
  type BoundedField,
  type FloatingStyle,
} from './floatingStyle';

const HEX_COLOUR = /^#[0-9a-f]{6}$/i;

/** "#" and six hexadecimal digits, either case; colour names and short forms do not pass. */
export function isHexColour(value: unknown): value is string {
  return typeof value === 'string' && HEX_COLOUR.test(value);
}

function colourOr(value: unknown, fallback: string): string {
  return isHexColour(value) ? value : fallback;
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return allowed.includes(value as T) ? (value as T) : fallback;
}

function booleanOr(value: unknown, fallback: boolean): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

/** Rounds halves upwards, then clamps; anything that is not a number gets the default. */
function boundedNumber(value: unknown, field: BoundedField): number {
  if (typeof value !== 'number' || Number.isNaN(value)) return DEFAULT_FLOATING_STYLE[field];
  const { min, max } = FIELD_BOUNDS[field];
  return Math.min(max, Math.max(min, Math.round(value)));
}

/**
 * Repairs any value into a complete style: stored text from an older or hand-edited page,
 * or a payload from another window. Never fails.
 */
export function normalizeFloatingStyle(value: unknown): FloatingStyle {
  const raw: Record<string, unknown> =
    typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : {};
  const defaults = DEFAULT_FLOATING_STYLE;
  const backgroundStart = colourOr(raw.backgroundStart, defaults.backgroundStart);
  const textColor = colourOr(raw.textColor, defaults.textColor);
  return {
    template: oneOf(raw.template, FLOATING_TEMPLATE_NAMES, defaults.template),
    fontSize: boundedNumber(raw.fontSize, 'fontSize'),
    fontWeight: boundedNumber(raw.fontWeight, 'fontWeight'),
    radius: boundedNumber(raw.radius, 'radius'),
    backgroundWidth: boundedNumber(raw.backgroundWidth, 'backgroundWidth'),
    backgroundHeight: boundedNumber(raw.backgroundHeight, 'backgroundHeight'),
    backgroundStart,
    // A lone start colour means a flat card, not the default gradient's dark end.
    backgroundEnd: colourOr(
      raw.backgroundEnd,
      isHexColour(raw.backgroundStart) ? backgroundStart : defaults.backgroundEnd,
    ),
    backgroundMode: oneOf(raw.backgroundMode, BACKGROUND_MODES, defaults.backgroundMode),
    backgroundOpacity: boundedNumber(raw.backgroundOpacity, 'backgroundOpacity'),
    textColor,
    iconStyle: oneOf(raw.iconStyle, ICON_STYLES, defaults.iconStyle),
    iconSize: boundedNumber(raw.iconSize, 'iconSize'),
    // Parts without a colour of their own follow the text colour.
    iconColor: colourOr(raw.iconColor, textColor),
    bpmColor: colourOr(raw.bpmColor, textColor),
    unitSize: UNIT_SIZE,
    unitColor: colourOr(raw.unitColor, textColor),
    showStatus: booleanOr(raw.showStatus, defaults.showStatus),
    showHeartRate: booleanOr(raw.showHeartRate, defaults.showHeartRate),
    showUnit: booleanOr(raw.showUnit, defaults.showUnit),
  };
}
