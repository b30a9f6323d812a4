// What each control of the settings form does to the style, as plain functions of the style.
import {
  FIELD_BOUNDS,
  type BoundedField,
  type FloatingStyle,
} from '../floating-style/floatingStyle';
import { BACKGROUND_COLOUR_SWATCHES, TEXT_COLOUR_SWATCHES } from './choices';

export type DisplayModule = 'status' | 'heartRate' | 'unit' | 'icon';

const sameColour = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

export function isModuleShown(style: FloatingStyle, module: DisplayModule): boolean {
  switch (module) {
    case 'status':
      return style.showStatus;
    case 'heartRate':
      return style.showHeartRate;
    case 'unit':
      return style.showUnit;
    case 'icon':
      return style.iconStyle !== 'none';
  }
}

/** The icon comes back as a heart, whatever it was before it was switched off. */
export function toggleModule(style: FloatingStyle, module: DisplayModule): FloatingStyle {
  const shown = isModuleShown(style, module);
  switch (module) {
    case 'status':
      return { ...style, showStatus: !shown };
    case 'heartRate':
      return { ...style, showHeartRate: !shown };
    case 'unit':
      return { ...style, showUnit: !shown };
    case 'icon':
      return { ...style, iconStyle: shown ? 'none' : 'heart' };
  }
}

export const withNumber = (style: FloatingStyle, field: BoundedField, value: number) =>
  ({ ...style, [field]: value }) as FloatingStyle;

/** One text colour for every part of the card. */
export function withTextColour(style: FloatingStyle, colour: string): FloatingStyle {
  return { ...style, textColor: colour, bpmColor: colour, iconColor: colour, unitColor: colour };
}

export const isTextColourChosen = (style: FloatingStyle, colour: string) =>
  sameColour(style.textColor, colour);

export const isCustomTextColour = (style: FloatingStyle) =>
  !TEXT_COLOUR_SWATCHES.some((colour) => isTextColourChosen(style, colour));

/** A chosen colour makes a flat, opaque card. */
export function withBackgroundColour(style: FloatingStyle, colour: string): FloatingStyle {
  return {
    ...style,
    backgroundStart: colour,
    backgroundEnd: colour,
    backgroundMode: 'solid',
    backgroundOpacity: 100,
  };
}

/** Keeps the colours, so that a later colour choice finds them as they were. */
export const withTransparentBackground = (style: FloatingStyle): FloatingStyle => ({
  ...style,
  backgroundMode: 'transparent',
});

export const isBackgroundColourChosen = (style: FloatingStyle, colour: string) =>
  style.backgroundMode !== 'transparent' && sameColour(style.backgroundStart, colour);

export const isCustomBackgroundColour = (style: FloatingStyle) =>
  style.backgroundMode !== 'transparent' &&
  !BACKGROUND_COLOUR_SWATCHES.some((colour) => sameColour(style.backgroundStart, colour));

/** How far a slider's value sits between the field's bounds, as a CSS percentage. */
export function rangeProgress(field: BoundedField, value: number): string {
  const { min, max } = FIELD_BOUNDS[field];
  const percent = ((value - min) / (max - min)) * 100;
  return `${Math.min(100, Math.max(0, percent))}%`;
}
