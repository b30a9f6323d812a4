import type { FloatingTemplate, IconStyle } from '../floating-style/floatingStyle';

export const TEXT_COLOUR_SWATCHES = ['#ffffff', '#171717', '#8e8e93', '#ff2d3f', '#18a957'];

export const TRANSPARENT_SWATCH = 'transparent';
export const BACKGROUND_COLOUR_SWATCHES = ['#ff2d3f', '#191919', '#ffffff', '#18a957'];

export const ICON_TYPES: readonly { value: Exclude<IconStyle, 'none'>; name: string }[] = [
  { value: 'heart', name: '心率' },
  { value: 'activity', name: '波形' },
  { value: 'bolt', name: '闪电' },
  { value: 'dot', name: '圆点' },
];

export interface TemplateChoice {
  value: FloatingTemplate;
  name: string;
  detail: string;
}

export const TEMPLATE_CHOICES: readonly TemplateChoice[] = [
  { value: 'standard', name: '标准', detail: 'LIVE / 数字 BPM' },
  { value: 'mini', name: 'Mini', detail: '图标 + 数字' },
];
