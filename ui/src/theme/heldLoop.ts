import { cubicBezier } from 'motion';
import { motionAllowed, type Bezier } from './motion';

export interface HeldLoop {
  /** Seconds from the resting value to the far one (and as long back). */
  duration: number;
  ease: Bezier;
  /** Distinct values each way after the resting one. */
  steps: number;
}

/** One held value of the swing: shown from `offset` (0 to 1) until the next one. */
export interface HeldValue {
  offset: number;
  value: string;
}

/**
 * The values of a swing from rest (progress 0) to the far value (progress 1) along `ease`, each
 * held for an equal share of it, the far one across the turn.
 */
export function heldValues(
  valueAt: (progress: number) => string,
  { ease, steps }: Pick<HeldLoop, 'ease' | 'steps'>,
): HeldValue[] {
  const eased = cubicBezier(...ease);
  const held = Array.from({ length: steps + 1 }, (_, i) => ({
    offset: i / (steps + 1),
    value: valueAt(eased(i / steps)),
  }));
  return [...held, { offset: 1, value: valueAt(1) }];
}

const rulesShown = new Set<string>();

/** The keyframes rule of a swing, added to the page's style once, by a name its content gives. */
function keyframesRule(property: string, values: HeldValue[]): string {
  const body = values
    .map(({ offset, value }) => `${+(offset * 100).toFixed(4)}% { ${property}: ${value}; animation-timing-function: step-end; }`)
    .join(' ');
  let hash = 5381;
  for (let i = 0; i < body.length; i++) hash = (hash * 33 + body.charCodeAt(i)) >>> 0;
  const name = `held-${hash.toString(36)}`;
  if (!rulesShown.has(name)) {
    const style = document.createElement('style');
    style.textContent = `@keyframes ${name} { ${body} }`;
    document.head.append(style);
    rulesShown.add(name);
  }
  return name;
}

/**
 * An endless swing between a resting and a far value, drawn as a few held frames instead of one
 * per display frame: a page painted on the CPU repaints for every frame an animation shows, and a
 * small breathing shape needs only a handful of them. It is a style sheet animation, not a Web
 * Animation, since WebKit keeps memory for every Web Animation it ever ran (see `frames`) and
 * loops start again with every connection and scan. Returns a function that stops it, or null
 * when motion is reduced or there is no element.
 */
export function heldLoop(
  element: HTMLElement | SVGElement | null,
  property: string,
  valueAt: (progress: number) => string,
  loop: HeldLoop,
): (() => void) | null {
  if (!element || !motionAllowed()) return null;
  const name = keyframesRule(property, heldValues(valueAt, loop));
  element.style.animation = `${name} ${loop.duration}s linear infinite alternate`;
  return () => element.style.removeProperty('animation');
}
