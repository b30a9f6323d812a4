// The floating card's look as the user chose it. The record is kept by the pages alone: the
// settings page writes it to page-local storage and announces it, the card reads it.

export type FloatingTemplate = 'standard' | 'mini';
export type BackgroundMode = 'gradient' | 'solid' | 'transparent';
export type IconStyle = 'none' | 'heart' | 'activity' | 'bolt' | 'dot';

export interface FloatingStyle {
  template: FloatingTemplate;
  fontSize: number;
  fontWeight: number;
  radius: number;
  backgroundWidth: number;
  backgroundHeight: number;
  backgroundStart: string;
  backgroundEnd: string;
  backgroundMode: BackgroundMode;
  backgroundOpacity: number;
  textColor: string;
  iconStyle: IconStyle;
  iconSize: number;
  iconColor: string;
  bpmColor: string;
  unitSize: number;
  unitColor: string;
  showStatus: boolean;
  showHeartRate: boolean;
  showUnit: boolean;
}

export const FLOATING_TEMPLATE_NAMES: readonly FloatingTemplate[] = ['standard', 'mini'];
export const BACKGROUND_MODES: readonly BackgroundMode[] = ['gradient', 'solid', 'transparent'];
export const ICON_STYLES: readonly IconStyle[] = ['none', 'heart', 'activity', 'bolt', 'dot'];

/** The integer fields the user can set, with their bounds; the unit size is fixed. */
export type BoundedField =
  | 'fontSize'
  | 'fontWeight'
  | 'radius'
  | 'backgroundWidth'
  | 'backgroundHeight'
  | 'backgroundOpacity'
  | 'iconSize';

export interface Bounds {
  min: number;
  max: number;
}

export const FIELD_BOUNDS: Readonly<Record<BoundedField, Bounds>> = {
  fontSize: { min: 18, max: 64 },
  fontWeight: { min: 400, max: 950 },
  radius: { min: 0, max: 36 },
  backgroundWidth: { min: 88, max: 190 },
  backgroundHeight: { min: 40, max: 104 },
  backgroundOpacity: { min: 0, max: 100 },
  iconSize: { min: 10, max: 64 },
};

/** The unit label never changes size: a stored value is ignored. */
export const UNIT_SIZE = 13;

export const DEFAULT_FLOATING_STYLE: Readonly<FloatingStyle> = Object.freeze({
  template: 'standard',
  fontSize: 44,
  fontWeight: 900,
  radius: 18,
  backgroundWidth: 190,
  backgroundHeight: 104,
  backgroundStart: '#ff2d3f',
  backgroundEnd: '#b9182b',
  backgroundMode: 'gradient',
  backgroundOpacity: 100,
  textColor: '#ffffff',
  iconStyle: 'none',
  iconSize: 24,
  iconColor: '#ffffff',
  bpmColor: '#ffffff',
  unitSize: UNIT_SIZE,
  unitColor: '#ffffff',
  showStatus: true,
  showHeartRate: true,
  showUnit: true,
});

export const FLOATING_TEMPLATES: Readonly<Record<FloatingTemplate, Readonly<FloatingStyle>>> = {
  standard: DEFAULT_FLOATING_STYLE,
  mini: Object.freeze({
    ...DEFAULT_FLOATING_STYLE,
    template: 'mini',
    fontSize: 30,
    fontWeight: 850,
    radius: 23,
    backgroundWidth: 138,
    backgroundHeight: 46,
    iconStyle: 'heart',
    iconSize: 30,
    showStatus: false,
    showUnit: false,
  }),
};
