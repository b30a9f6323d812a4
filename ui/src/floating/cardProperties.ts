import type { CSSProperties } from 'react';
import { floatingCardBackground } from '../floating-style/cardBackground';
import type { FloatingStyle } from '../floating-style/floatingStyle';

const px = (value: number) => `${value}px`;

/** The style as custom properties of the card's outer element, read by the card's style sheet. */
export function cardProperties(style: FloatingStyle): CSSProperties {
  return {
    '--floating-font-size': px(style.fontSize),
    '--floating-font-weight': String(style.fontWeight),
    '--floating-bpm-color': style.bpmColor,
    '--floating-unit-size': px(style.unitSize),
    '--floating-unit-color': style.unitColor,
    '--floating-icon-size': px(style.iconSize),
    '--floating-icon-color': style.iconColor,
    '--floating-radius': px(style.radius),
    '--floating-card-width': px(style.backgroundWidth),
    '--floating-card-height': px(style.backgroundHeight),
    '--floating-card-background': floatingCardBackground(style),
    '--floating-text-color': style.textColor,
  } as CSSProperties;
}
